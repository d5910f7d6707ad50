// The order of the program's start in a window: no helper thread may run before SDL's video
// start, where SDL may fork (D-Bus); a child forked while another thread holds a lock (the
// allocator's, under the sanitizers) waits on it for good. The real program runs with a
// preloaded library that notes each thread it starts and the threads alive at the video start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/sqlite/temp_folder.h"

namespace {

// Runs the program with the shim preloaded; returns its exit code and fills `notes`.
int runNoted(const std::vector<std::string>& args, const std::vector<std::string>& env, std::string& notes) {
  const TempFolder folder;
  const std::string log = folder.path() + "/notes";
  const pid_t child = fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    setenv("CARROM_START_ORDER_LOG", log.c_str(), 1);
    setenv("LD_PRELOAD", CARROM_START_ORDER_SHIM, 1);
    // The shim comes before the sanitizers' runtime in the list of libraries, which they allow
    // only when told.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(CARROM_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(CARROM_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  std::ifstream in(log);
  std::ostringstream text;
  text << in.rdbuf();
  notes = text.str();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
