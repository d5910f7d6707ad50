// The engine's log: information, warning and error lines. Quiet on the terminal by default
// (warnings and errors only); tests can capture every line. Every line is written with its
// control characters escaped (see escapeControls), so that a name quoted in it (a file, an
// option) keeps it on one line and cannot drive the terminal.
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

// `text` with every control character written as an escape: \n, \r, \t, \xNN for the other
// C0 ones and DEL, \u00NN for the C1 ones (U+0080 to U+009F, which terminals also obey). Other
// text, UTF-8 included, is kept as it is.
std::string escapeControls(std::string_view text);

// Parses "info", "warning", "error" or "off"; false for anything else.
bool parseLevel(std::string_view text, LogLevel& out);

// A capture receives every line at every level, whatever the terminal level, escaped as on the
// terminal; used by tests and by the headless autoplay report. Pass an empty function to remove
// it.
using Sink = std::function<void(LogLevel, std::string_view)>;
void setCapture(Sink sink);

}  // namespace log
}  // namespace engine
