// A set that has returned is on disk: a child process writes a stream of sets and reports each
// one that returned; it is killed with SIGKILL part-way, and every reported set must be in the
// profile when it is opened again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/preference_store.h"
#include "support/temp_folder.h"

namespace {

// Far more sets than happen before any kill below; the child never reaches the end.
constexpr int32_t kStreamLength = 10'000'000;

// When the parent kills the child: after it has seen `returnedSets` reports, plus `delayUs`.
struct KillPoint {
  int returnedSets;
  int delayUs;
};

// Opens the profile and sets "k<i>" = i for i = 0, 1, 2, ..., writing i to `reportFd` after
// each set returns. Never returns.
[[noreturn]] void runWriter(const std::string& path, int reportFd) {
  const auto store = engine::openProfile(path);
  if (!store) _exit(3);
  for (int32_t i = 0; i < kStreamLength; ++i) {
    // Built by appending: GCC 12 at -O3 reports a false -Wrestrict on "k" + std::string.
    std::string key = "k";
    key += std::to_string(i);
    store->setInt(key, i);
    if (write(reportFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
  }
  _exit(0);
}

// Reads one report; false at the end of the pipe.
bool readReport(int fd, int32_t& index) {
  char* out = reinterpret_cast<char*>(&index);
  std::size_t got = 0;
  while (got < sizeof index) {
    const ssize_t n = read(fd, out + got, sizeof index - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

class ProfileCrashTest : public ::testing::TestWithParam<KillPoint> {};

TEST_P(ProfileCrashTest, EverySetThatReturnedSurvivesSigkill) {
  const TempFolder folder;
  const std::string path = folder.path() + "/profile.db";
  {
    // The profile already exists, so a kill at any point must leave it valid, not set aside.
    const auto store = engine::openProfile(path);
    ASSERT_TRUE(store);
    store->setInt("before", 7);
  }

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    close(pipeFds[0]);
    runWriter(path, pipeFds[1]);
  }
  close(pipeFds[1]);

  std::vector<int32_t> returned;
  int32_t index = 0;
  while (static_cast<int>(returned.size()) < GetParam().returnedSets &&
         readReport(pipeFds[0], index)) {
    returned.push_back(index);
  }
  if (GetParam().delayUs > 0) usleep(static_cast<useconds_t>(GetParam().delayUs));
  kill(child, SIGKILL);
  // Sets that returned between the last read and the kill were reported too.
  while (readReport(pipeFds[0], index)) returned.push_back(index);
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the writer ended by itself (status " << status << ") instead of being killed";
  ASSERT_GE(static_cast<int>(returned.size()), GetParam().returnedSets);

  const auto reopened = engine::openProfile(path);
  ASSERT_TRUE(reopened);
  EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
  EXPECT_EQ(reopened->getInt("before"), 7);
  for (std::size_t i = 0; i < returned.size(); ++i) {
    ASSERT_EQ(returned[i], static_cast<int32_t>(i)) << "reports out of order";
    std::string key = "k";  // appended, not "k" + ...: see runWriter
    key += std::to_string(i);
    ASSERT_TRUE(reopened->hasKey(key)) << key << " returned before the kill but is missing";
    ASSERT_EQ(reopened->getInt(key, -1), static_cast<int32_t>(i)) << key;
  }
}

INSTANTIATE_TEST_SUITE_P(KillPoints, ProfileCrashTest,
                         ::testing::Values(KillPoint{0, 0}, KillPoint{0, 2000}, KillPoint{1, 0},
                                           KillPoint{100, 0}, KillPoint{500, 300},
                                           KillPoint{3000, 0}, KillPoint{3000, 5000}),
                         [](const auto& info) {
                           return "After" + std::to_string(info.param.returnedSets) + "SetsPlus" +
                                  std::to_string(info.param.delayUs) + "us";
                         });

}  // namespace
