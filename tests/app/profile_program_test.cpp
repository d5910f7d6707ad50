// The program and the player's profile file: names that are not files, two games on one profile,
// a full disk, autoplay in a window, screenshots that cannot be written, and option errors that
// stay on one line. Each case runs the real program.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/preference_store.h"
#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using Result = testsupport::ProgramResult;
using testsupport::runProgram;

int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every name in `folder` (recursively, links not followed) with its type and inode.
std::map<std::string, std::pair<unsigned, ino_t>> listing(const std::string& folder) {
  std::map<std::string, std::pair<unsigned, ino_t>> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    struct stat st{};
    lstat(entry.path().c_str(), &st);
    names[entry.path().string()] = {st.st_mode & S_IFMT, st.st_ino};
  }
  return names;
}

// A profile holding a player's progress in a tournament.
void makeProfile(const std::string& path) {
  const auto store = engine::openProfile(path);
  ASSERT_TRUE(store);
  store->setInt("PlayerWins", 4);
  store->setInt("PlayerMoney", 300);
  store->setInt("IsTournament", 1);
  store->setInt("TorunamentLevel", 1);
}

TEST(ProfileProgramTest, AProfileThatIsNotAFileIsRefusedInOneLineAndLeftAlone) {
  const TempFolder folder;
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> make;
  };
  const std::string f = folder.path();
  const Case cases[] = {
      {"device", [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }},
      {"pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }},
      {"folder", [](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; }},
      {"link", [&f](const std::string& p) { return mkfifo((f + "/fifo").c_str(), 0644) == 0 && symlink((f + "/fifo").c_str(), p.c_str()) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = f + "/" + c.name;
    if (!c.make(path)) {
      std::printf("skipping the %s case: cannot make one here (%s)\n", c.name, std::strerror(errno));
      continue;
    }
    const auto before = listing(f);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--headless", "--frames", "5", "--profile", path},
                                                 std::vector<std::string>{"--frames", "5", "--profile", path}}) {
      const Result r = runProgram({args, {"SDL_VIDEODRIVER=dummy"}});
      EXPECT_EQ(r.exitCode, 1) << r.errors;
      EXPECT_EQ(lines(r.errors), 1) << r.errors;
      EXPECT_NE(r.errors.find("leaving it as it is"), std::string::npos) << r.errors;
      EXPECT_EQ(listing(f), before);
    }
  }
}

// True once process `pid` holds `path` open.
bool holdsOpen(pid_t pid, const std::string& path) {
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    if (fs::read_symlink(fd.path(), ec) == fs::path(path)) return true;
  }
  return false;
}

TEST(ProfileProgramTest, ASecondGameOnTheSameProfileSaysSoAndLeavesIt) {
  const TempFolder folder;
  const std::string path = folder.path() + "/profile.db";
  makeProfile(path);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  testsupport::RunningProgram first({{"--headless", "--profile", path}, {}});
  bool open = false;
  // The profile and its write-ahead log: the game makes the log a moment after opening the file,
  // and the listing below must not be taken in between.
  for (int i = 0; i < 3000 && !open; ++i) {
    open = holdsOpen(first.pid(), path) && holdsOpen(first.pid(), path + "-wal");
    if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(open) << "the first game never opened its profile";
  const std::string bytes = readBytes(path);
  const auto before = listing(folder.path());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--headless", "--autoplay", "--frames", "5", "--profile", path},
        std::vector<std::string>{"--frames", "5", "--profile", path}}) {
    const Result second = runProgram({args, {"SDL_VIDEODRIVER=dummy"}});
    EXPECT_EQ(second.exitCode, 1) << second.errors;
    EXPECT_EQ(lines(second.errors), 1) << second.errors;
    EXPECT_NE(second.errors.find("in use by another running game"), std::string::npos) << second.errors;
  }
  EXPECT_EQ(readBytes(path), bytes);
  EXPECT_EQ(listing(folder.path()), before);
  // The first game dies without closing anything; its lock goes with it.
  first.kill();
  const Result after = runProgram({{"--headless", "--frames", "5", "--profile", path}, {}});
  EXPECT_EQ(after.exitCode, 0) << after.errors;
  const auto store = engine::openProfile(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("PlayerWins"), 4);
}

TEST(ProfileProgramTest, AFullDiskNeverStopsTheGameNorCostsWhatIsSaved) {
  const TempFolder folder;
  const std::string path = folder.path() + "/profile.db";
  makeProfile(path);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  // An autoplay match runs out its 180 s clock well inside these frames and saves its end.
  const std::vector<std::string> match = {"--headless", "--autoplay", "--seed", "3", "--frames", "14000",
                                          "--profile", path};

  // Full at start-up: the game starts, plays to the match end and says once that it cannot save.
  const Result full = runProgram({match, {}, rlim_t{0}});
  EXPECT_EQ(full.exitCode, 0) << full.errors;
  size_t said = 0;
  for (size_t at = 0; (at = full.errors.find("progress cannot be saved", at)) != std::string::npos; ++at) ++said;
  EXPECT_EQ(said, 1u) << full.errors;
  {
    const auto store = engine::openProfile(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("PlayerWins"), 4);
    EXPECT_EQ(store->getInt("PlayerMoney"), 300);
    EXPECT_EQ(store->getInt("TorunamentLevel"), 1);
  }
  EXPECT_FALSE(fs::exists(path + ".corrupt-1")) << "nothing is set aside because of a full disk";

  // Full on a first launch, with no profile yet: the game still plays, says so once, and
  // leaves nothing behind that the next launch would take for a damaged profile.
  const std::string first = folder.path() + "/new/profile.db";
  const Result newPlayer = runProgram({{"--headless", "--frames", "30", "--profile", first}, {}, rlim_t{0}});
  EXPECT_EQ(newPlayer.exitCode, 0) << newPlayer.errors;
  EXPECT_EQ(lines(newPlayer.errors), 1) << newPlayer.errors;
  EXPECT_NE(newPlayer.errors.find("cannot be saved"), std::string::npos) << newPlayer.errors;
  EXPECT_FALSE(fs::exists(first));

  // With room, the same run records its match end: the full disk was what held it back.
  const Result roomy = runProgram({match, {}});
  EXPECT_EQ(roomy.exitCode, 0) << roomy.errors;
  const auto store = engine::openProfile(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("TorunamentLevel"), 2);
}

TEST(ProfileProgramTest, AutoplayInAWindowLeavesThePlayersProfileAlone) {
  const TempFolder folder;
  // The player's own profile, where the window would look for it; damaged, so that a game that
  // opened it would set it aside.
  const std::string profileFolder = folder.path() + "/carrom";
  fs::create_directories(profileFolder);
  { std::ofstream(profileFolder + "/profile.db") << "not a database, but the player's file"; }
  const auto before = listing(folder.path());
  // The pictures and sounds the game keeps between runs go to the cache folder, which is not the
  // player's data: kept apart here so that the listing shows the data folder alone.
  const TempFolder cache;
  const Result r = runProgram({{"--autoplay", "--frames", "30"},
                               {"SDL_VIDEODRIVER=dummy", "XDG_DATA_HOME=" + folder.path(), "HOME=" + folder.path(),
                                "XDG_CACHE_HOME=" + cache.path()}});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(listing(folder.path()), before);
  EXPECT_EQ(readBytes(profileFolder + "/profile.db"), "not a database, but the player's file");
  // Without autoplay the window does use it (and sets the damaged file aside): the path was right.
  const Result played = runProgram({{"--frames", "3"},
                                    {"SDL_VIDEODRIVER=dummy", "XDG_DATA_HOME=" + folder.path(), "HOME=" + folder.path(),
                                     "XDG_CACHE_HOME=" + cache.path()}});
  EXPECT_EQ(played.exitCode, 0) << played.errors;
  EXPECT_TRUE(fs::exists(profileFolder + "/profile.db.corrupt-1"));
}

TEST(ProfileProgramTest, AScreenshotThatCannotBeWrittenIsOneErrorAndExitOne) {
  const TempFolder folder;
  // The window keeps its profile in the test's own folder, not the machine's.
  const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "XDG_DATA_HOME=" + folder.path() + "/data"};
  const std::string good = folder.path() + "/shot.png";
  for (const char* where : {"--headless", "--frames"}) {
    SCOPED_TRACE(where);
    const std::vector<std::string> base = std::string(where) == "--headless"
                                              ? std::vector<std::string>{"--headless", "--frames", "3"}
                                              : std::vector<std::string>{"--frames", "3"};
    for (const std::string& target : {std::string("/dev/full"), folder.path()}) {
      std::vector<std::string> args = base;
      args.insert(args.end(), {"--screenshot", target});
      const Result r = runProgram({args, env});
      EXPECT_EQ(r.exitCode, 1) << target << ": " << r.errors;
      EXPECT_EQ(lines(r.errors), 1) << r.errors;
      EXPECT_NE(r.errors.find(target), std::string::npos) << r.errors;
    }
    std::vector<std::string> args = base;
    args.insert(args.end(), {"--screenshot", good});
    const Result r = runProgram({args, env});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(readBytes(good).substr(0, 4), "\x89PNG");
    fs::remove(good);
  }
}

TEST(ProfileProgramTest, ControlCharactersInOptionsAreQuotedOnOneLine) {
  const TempFolder folder;
  struct Case {
    std::vector<std::string> args;
    const char* shown;
    int exitCode;
  };
  const Case cases[] = {
      {{"--headless", "--scene", "Menu\nrm -rf ~\x1b[2J"}, "Menu\\nrm -rf ~\\x1b[2J", 2},
      {{"--frames", "1\r\n2"}, "1\\r\\n2", 2},
      {{"--bogus\t\x7f"}, "--bogus\\t\\x7f", 2},
      {{"--headless", "--frames", "2", "--profile", folder.path() + "/a\nb/\x01"}, "a\\nb/\\x01", 1},
  };
  // The last case is a folder that holds the would-be profile, made a pipe so that opening fails.
  fs::create_directories(folder.path() + "/a\nb");
  mkfifo((folder.path() + "/a\nb/\x01").c_str(), 0644);
  for (const Case& c : cases) {
    const Result r = runProgram({c.args, {}});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.errors;
    EXPECT_EQ(lines(r.errors), 1) << r.errors;
    EXPECT_NE(r.errors.find(c.shown), std::string::npos) << r.errors;
  }
}

}  // namespace
