// The order of the program's start in a window: no helper thread may run before SDL's video
// start, where SDL may fork (D-Bus); a child forked while another thread holds a lock (the
// allocator's, under the sanitizers) waits on it for good. The real program runs with a
// preloaded library that notes each thread it starts and the threads alive at the video start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

// Runs the program with the shim preloaded; returns its exit code and fills `notes`.
int runNoted(const std::vector<std::string>& args, std::vector<std::string> env, std::string& notes) {
  const TempFolder folder;
  const std::string log = folder.path() + "/notes";
  env.push_back("CARROM_START_ORDER_LOG=" + log);
  env.push_back(std::string("LD_PRELOAD=") + CARROM_START_ORDER_SHIM);
  // The shim comes before the sanitizers' runtime in the list of libraries, which they allow only
  // when told.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back("ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":verify_asan_link_order=0");
  const testsupport::ProgramResult run = testsupport::runProgram({.args = args, .env = env});
  std::ifstream in(log);
  std::ostringstream text;
  text << in.rdbuf();
  notes = text.str();
  return run.exitCode;
}

TEST(StartOrderWindowTest, NoHelperThreadRunsBeforeTheWindowsVideoStart) {
  const TempFolder home;
  std::vector<std::string> env = {"XDG_DATA_HOME=" + home.path() + "/data", "XDG_CACHE_HOME=" + home.path() + "/cache"};
  // Under a virtual X server when one is there (the display SDL starts D-Bus on), else SDL's
  // window-less driver.
  if (!std::getenv("DISPLAY")) env.push_back("SDL_VIDEODRIVER=dummy");
  // The first launch paints every picture; the second reads them from the cache.
  for (const char* launch : {"first launch", "second launch"}) {
    SCOPED_TRACE(launch);
    std::string notes;
    EXPECT_EQ(runNoted({"--frames", "5"}, env, notes), 0) << notes;
    EXPECT_NE(notes.find("video start with 1 threads"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("thread started before the video"), std::string::npos) << notes;
  }
}

}  // namespace
