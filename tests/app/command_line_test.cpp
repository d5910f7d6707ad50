// The program's command line: help, version, bad options and a headless run of the
// development scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

using Result = testsupport::ProgramResult;

// Runs the program with `args` (words split at spaces), its standard error in its output.
Result run(const std::string& args) {
  std::vector<std::string> words;
  // Splitting at white space means that no case here can pass an empty argument or one containing
  // a space.
  std::istringstream in(args);
  for (std::string word; in >> word;) words.push_back(word);
  return testsupport::runProgram({.args = words, .errorsInOutput = true});
}

TEST(CommandLineTest, HelpAndVersion) {
  const Result help = run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
  const Result version = run("--version");
  EXPECT_EQ(version.exitCode, 0);
  // rfind with position 0 tries only the very start, so this checks that the output begins with
  // the name.
  EXPECT_EQ(version.output.rfind("carrom ", 0), 0u);
}

TEST(CommandLineTest, BadOptionsNameTheOptionAndExitWithTwo) {
  // `named` is the text the message must contain. It is not always the option given: `--create`
  // alone has to name `--online`, the option it lacks.
  struct Case {
    const char* args;
    const char* named;
  };
  // Each option is tried with several kinds of bad value: missing, not a number, out of range, or
  // valid but in a combination that is refused.
  const Case cases[] = {
      {"--bogus", "--bogus"},
      {"--frames abc", "--frames"},
      {"--frames 0", "--frames"},
      {"--frames", "--frames"},
      {"--seed -4", "--seed"},
      {"--log-level loud", "--log-level"},
      {"--ads always", "--ads"},
      {"--renderer opengl", "--renderer"},
      {"--window 1280", "--window"},
      {"--window 1280x", "--window"},
      {"--window x720", "--window"},
      {"--window -1280x720", "--window"},
      {"--window 1280x720x2", "--window"},
      {"--window 400x200", "--window"},  // below the smallest window
      {"--window 99999x720", "--window"},
      {"--headless --scene Nowhere", "Nowhere"},
      {"--difficulty expert", "--difficulty"},
      {"--difficulty", "--difficulty"},
      {"--headless --autoplay --versus 2", "--versus"},
      {"--versus hard", "--versus"},  // only with --headless --autoplay
      {"--create", "--online"},
      {"--join ABCD2345", "--online"},
      {"--online", "--online"},
      {"--online 127.0.0.1:1 --headless --autoplay", "--create"},
      {"--online 127.0.0.1:1 --create --join ABCD2345 --headless --autoplay", "--join"},
      {"--online 127.0.0.1:1 --create", "--headless --autoplay"},  // a window plays through the menu
      {"--server", "--server"},
      {"--server localhost", "--server"},
      {"--server :8787", "--server"},
      {"--server 127.0.0.1:", "--server"},
  };
  for (const Case& c : cases) {
    const Result r = run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_NE(r.output.find(c.named), std::string::npos) << c.args << ": " << r.output;
    // Exactly one line break means that the message comes alone, without the help text after it.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << "one line: " << r.output;
  }
}

TEST(CommandLineTest, DevelopmentSceneRunsHeadless) {
  const Result r = run("--headless --scene Dev-Bounce --frames 120");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The advert test screen with the desktop networks filling, and the first scene with none.
  EXPECT_EQ(run("--headless --ads fill --scene AdsTesting --frames 120").exitCode, 0);
  // No scene is named here, so the run begins in the program's own first scene.
  EXPECT_EQ(run("--headless --ads fail --frames 240").exitCode, 0);
}

TEST(CommandLineTest, AutoplayMatchesNameBothLevelsAndEndWithASummary) {
  // Two different levels show which option sets which side: `--versus` gives side 1 and
  // `--difficulty` side 2, hence "hard vs medium" below.
  const Result r = run("--headless --autoplay --matches 1 --seed 4 --difficulty medium --versus hard");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("match 1 seed 4: hard vs medium, score "), std::string::npos) << r.output;
  // The text stops before the number of wins, so the test holds whoever wins the match.
  EXPECT_NE(r.output.find("summary: 1 matches, side 1 (hard) won "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(", side 2 (medium) won "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("; pieces per shot side 1 "), std::string::npos) << r.output;
}

TEST(CommandLineTest, StatsReportFramesTimesAndMemoryAtExit) {
  const Result r = run("--headless --scene Dev-Bounce --frames 90 --stats");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // A headless run draws no frame.
  EXPECT_NE(r.output.find("stats: frames 90 (drawn 0, skipped 90)"), std::string::npos) << r.output;
  // Times and memory differ between machines and runs, so only the wording around the figures is
  // checked.
  EXPECT_NE(r.output.find("stats: frame time median "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" ms, 99th percentile "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("stats: peak memory "), std::string::npos) << r.output;
  EXPECT_EQ(run("--headless --scene Dev-Bounce --frames 5").output.find("stats:"), std::string::npos)
      << "only when asked for";
  // Matches played headless count their frames too: a 3-minute match runs over 10,000.
  const Result matches = run("--headless --autoplay --matches 1 --seed 2 --stats");
  EXPECT_EQ(matches.exitCode, 0) << matches.output;
  const size_t at = matches.output.find("stats: frames ");
  // This must stop the test: with npos the offset below would wrap round to 13 and stol would read
  // unrelated text, or throw.
  ASSERT_NE(at, std::string::npos) << matches.output;
  // 14 is the length of "stats: frames ", so the text starts at the number, and stol stops at the
  // first character that is not a digit. At 60 frames a second, 180 s of play is 10,800 frames,
  // which clears the limit.
  EXPECT_GT(std::stol(matches.output.substr(at + 14)), 10000) << matches.output;
}

}  // namespace
