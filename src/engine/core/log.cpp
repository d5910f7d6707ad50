#include "engine/core/log.h"

#include <cstdio>

namespace engine::log {
namespace {
LogLevel gTerminalLevel = LogLevel::Warning;
Sink gCapture;

void write(LogLevel level, std::string_view line) {
  if (gCapture) gCapture(level, line);
  if (level < gTerminalLevel) return;
  static constexpr const char* kNames[] = {"info", "warning", "error"};
  std::fprintf(stderr, "[%s] %.*s\n", kNames[static_cast<int>(level)], static_cast<int>(line.size()),
               line.data());
}
}  // namespace

void info(std::string_view line) { write(LogLevel::Info, line); }
void warning(std::string_view line) { write(LogLevel::Warning, line); }
void error(std::string_view line) { write(LogLevel::Error, line); }

void setTerminalLevel(LogLevel level) { gTerminalLevel = level; }
LogLevel terminalLevel() { return gTerminalLevel; }

bool parseLevel(std::string_view text, LogLevel& out) {
  if (text == "info") out = LogLevel::Info;
  else if (text == "warning") out = LogLevel::Warning;
  else if (text == "error") out = LogLevel::Error;
  else if (text == "off") out = LogLevel::Off;
  else return false;
  return true;
}

void setCapture(Sink sink) { gCapture = std::move(sink); }

}  // namespace engine::log
