// KilledRun: plays one step of the game on a real profile file in a forked child that dies by
// SIGKILL just before its n-th database write (see WriteKiller), and tells the parent how the
// child ended. The crash tests of the match end, the tournament's prize and the shop's
// purchases call it once for every n, until a run reaches its end with no write left to die at.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/prefs/preference_store.h"
#include "support/write_killer.h"

namespace writekiller {

// Removes the profile at `path` with its companion files, so the next run starts afresh.
inline void removeProfile(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", ".lock"}) std::filesystem::remove(path + suffix, ec);
}

// Waits for `child` up to `seconds`; its wait status, or -1 (and the child killed) on time-out.
inline int waitFor(pid_t child, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

struct RunEnd {
  bool ok = false;        // the child either died by the killer or ran to its end cleanly
  bool exited = false;    // it ran to its end: no write was left to die at
  bool returned = false;  // the step returned before the kill
};

// In a forked child: opens the profile at `path` through the killer and hands it to `givePrefs`,
// runs `prepare` (false: the set-up failed), arms the killer for write `killAt`, runs `step`, and
// if that returns, says so and closes the profile by handing `givePrefs` an in-memory store (the
// closing writes are kill points too). A child that hangs or fails fails the current test.
inline RunEnd runKilledAt(int killAt, const std::string& path,
                          const std::function<void(std::unique_ptr<engine::PreferenceStore>)>& givePrefs,
                          const std::function<bool()>& prepare, const std::function<void()>& step) {
  RunEnd end;
  int reports[2];
  if (pipe(reports) != 0) {
    ADD_FAILURE() << "no pipe for the child's report";
    return end;
  }
  const pid_t child = fork();
  if (child == -1) {
    ADD_FAILURE() << "fork failed";
    return end;
  }
  if (child == 0) {
    close(reports[0]);
    arm(0);  // the profile's files go through the killer from their opening on
    auto store = engine::openProfile(path);
    if (!store) _exit(3);
    givePrefs(std::move(store));
    if (!prepare()) _exit(5);
    arm(killAt);
    step();
    const char returned = 'r';
    if (write(reports[1], &returned, 1) != 1) _exit(4);
    // The game quits: the profile closes and folds its log in, more writes to die at.
    givePrefs(std::make_unique<engine::MemoryPreferenceStore>());
    _exit(0);
  }
  close(reports[1]);
  const int status = waitFor(child, 60);
  char report = 0;
  end.returned = read(reports[0], &report, 1) == 1;
  close(reports[0]);
  if (status == -1) {
    ADD_FAILURE() << "the child hung";
    return end;
  }
  end.exited = WIFEXITED(status);
  const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (!(end.exited && WEXITSTATUS(status) == 0) && !killed) {
    ADD_FAILURE() << "the child ended with wait status " << status;
    return end;
  }
  end.ok = true;
  return end;
}

}  // namespace writekiller
