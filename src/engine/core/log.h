// The engine's log: information, warning and error lines. Quiet on the terminal by default
// (warnings and errors only); tests can capture every line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Off = 3 };

namespace log {

void info(std::string_view line);
void warning(std::string_view line);
void error(std::string_view line);

// Lines below this level are not written to the terminal (stderr). Default: Warning.
void setTerminalLevel(LogLevel level);
LogLevel terminalLevel();

// Parses "info", "warning", "error" or "off"; false for anything else.
bool parseLevel(std::string_view text, LogLevel& out);

// A capture receives every line at every level, whatever the terminal level; used by tests and
// by the headless autoplay report. Pass an empty function to remove it.
using Sink = std::function<void(LogLevel, std::string_view)>;
void setCapture(Sink sink);

}  // namespace log
}  // namespace engine
