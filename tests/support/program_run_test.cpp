// The one way tests start the program: what it gives back of a run that ends, that is killed at
// a line of its log, that hangs, and of a program left running.
#include "support/program_run.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

namespace {

using testsupport::ProgramResult;
using testsupport::runProgram;

// A headless run with no frame limit goes on until it is killed.
const std::vector<std::string> kForever = {"--headless", "--log-level", "info"};

TEST(ProgramRunTest, StandardErrorIsKeptApartOrJoinsTheOutput) {
  for (const bool joined : {false, true}) {
    SCOPED_TRACE(joined ? "joined" : "apart");
    const ProgramResult r = runProgram({.args = {"--bogus"}, .errorsInOutput = joined});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(r.killedBySigkill());
    const std::string& said = joined ? r.output : r.errors;
    EXPECT_NE(said.find("--bogus"), std::string::npos) << said;
    EXPECT_EQ(joined ? r.errors : r.output, "");
  }
  const ProgramResult help = runProgram({.args = {"--help"}});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
}

TEST(ProgramRunTest, ALineOfTheLogKillsTheRunAndWhatCameBeforeIsKept) {
  const ProgramResult r = runProgram({.args = kForever, .killOnLine = "scene: loaded"});
  EXPECT_TRUE(r.sawKillLine);
  EXPECT_TRUE(r.killedBySigkill());
  EXPECT_EQ(r.exitCode, -1);
  const std::vector<std::string> lines = r.errorLines();
  ASSERT_FALSE(lines.empty());
  bool found = false;
  for (const std::string& l : lines) found = found || l.find("scene: loaded") != std::string::npos;
  EXPECT_TRUE(found) << r.errors;
  for (const std::string& l : lines) EXPECT_EQ(l.find('\n'), std::string::npos);
}

TEST(ProgramRunTest, ARunThatHangsIsKilledAndFailsTheTest) {
  ProgramResult r;
  EXPECT_NONFATAL_FAILURE(r = runProgram({.args = kForever, .timeoutSeconds = 1}), "ran longer than 1 s");
  EXPECT_TRUE(r.killedBySigkill());
  EXPECT_FALSE(r.sawKillLine);
}

TEST(ProgramRunTest, AProgramLeftRunningIsKilledOnceWhenAsked) {
  testsupport::RunningProgram running({.args = kForever});
  ASSERT_GT(running.pid(), 0);
  EXPECT_EQ(kill(running.pid(), 0), 0) << "it runs";
  const int status = running.kill();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(running.kill(), status);
}

}  // namespace
