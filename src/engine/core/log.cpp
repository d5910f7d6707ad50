/*
 * Sends each line through one filter, which escapes it once and hands it to the capture, the
 * terminal or both. The terminal level is shared by the whole program, while a capture belongs to
 * the thread that set it and sees only that thread's lines.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <string>

namespace engine::log {
namespace {
LogLevel gTerminalLevel = LogLevel::Warning;
thread_local Sink gCapture;

void write(LogLevel level, std::string_view raw) {
  // Without a capture, a line below the terminal level returns before the cost of escaping it.
  if (!gCapture && level < gTerminalLevel) return;
  const std::string line = escapeControls(raw);
  if (gCapture) gCapture(level, line);
  if (level < gTerminalLevel) return;
  // Indexed by the level's value, so the order must match LogLevel. Off has no name here: it
  // serves as a threshold above Error, not as a line's level.
  static constexpr const char* kNames[] = {"info", "warning", "error"};
  std::fprintf(stderr, "[%s] %s\n", kNames[static_cast<int>(level)], line.c_str());
}
}  // namespace

std::string escapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed, which would make UTF-8 bytes negative and put them below 0x20.
    const auto byte = static_cast<unsigned char>(text[i]);
    char escaped[8];
    if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      // A C1 control in UTF-8 (0xc2 0x80 to 0xc2 0x9f): U+009B alone starts a terminal command.
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(text[++i]));
      out += escaped;
    } else {
      out += text[i];
    }
  }
  return out;
}

void info(std::string_view line) { write(LogLevel::Info, line); }
void warning(std::string_view line) { write(LogLevel::Warning, line); }
void error(std::string_view line) { write(LogLevel::Error, line); }

void setTerminalLevel(LogLevel level) { gTerminalLevel = level; }
LogLevel terminalLevel() { return gTerminalLevel; }

// Leaves `out` untouched when the text is not recognised.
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
