// The log: what reaches the terminal and a capture when a line quotes text the game did not
// choose (a file name, an option).
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(LogTest, ControlCharactersAreEscapedAndOtherTextKept) {
  struct Case {
    const char* raw;
    const char* shown;
  };
  const Case cases[] = {
      {"plain profile.db", "plain profile.db"},
      {"two\nlines", "two\\nlines"},
      {"tab\tand\rreturn", "tab\\tand\\rreturn"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
      // U+009B, the one-byte start of a terminal command, in UTF-8.
      {"c1 \xc2\x9b" "2J", "c1 \\u009b2J"},
      // Arabic and other UTF-8 text stays as it is, U+00A0 (0xc2 0xa0) too.
      {"\xd9\x84\xd8\xa7\xd8\xb9\xd8\xa8 \xc2\xa0", "\xd9\x84\xd8\xa7\xd8\xb9\xd8\xa8 \xc2\xa0"},
      // A lone lead byte at the end is not a control.
      {"end \xc2", "end \xc2"},
  };
  for (const Case& c : cases) EXPECT_EQ(log::escapeControls(c.raw), c.shown) << c.shown;
}

TEST(LogTest, EveryLevelWritesOneEscapedLine) {
  std::vector<std::string> captured;
  log::setCapture([&captured](LogLevel, std::string_view line) { captured.emplace_back(line); });
  const LogLevel saved = log::terminalLevel();
  log::setTerminalLevel(LogLevel::Off);
  log::info("profile a\nb");
  log::warning("profile \x1b]0;title\x07");
  log::error("x\r");
  log::setTerminalLevel(saved);
  log::setCapture({});
  EXPECT_EQ(captured, (std::vector<std::string>{"profile a\\nb", "profile \\x1b]0;title\\x07", "x\\r"}));
}

}  // namespace
}  // namespace engine
