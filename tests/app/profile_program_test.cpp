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
using Launch = testsupport::ProgramLaunch;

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

size_t occurrences(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(needle, at)) != std::string::npos; ++at) ++n;
  return n;
}

TEST(ProfileProgramTest, AFileSizeLimitIsAFullDiskNotAnEnd) {
  // `ulimit -f` as a shell sets it: the signal a write past the limit raises is left to kill.
  const TempFolder folder;
  const std::string path = folder.path() + "/profile.db";
  makeProfile(path);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const std::vector<std::string> match = {"--headless", "--autoplay", "--seed", "3", "--frames", "14000",
                                          "--profile", path};
  // A match on a saved profile, whose end cannot be saved; then a new profile, which cannot be made.
  const std::pair<std::vector<std::string>, rlim_t> cases[] = {
      {match, rlim_t{0}},
      {{"--headless", "--frames", "30", "--profile", folder.path() + "/new/profile.db"}, rlim_t{0}}};
  for (const auto& c : cases) {
    Launch run{c.first, {}, c.second};
    run.fileSizeSignal = true;
    const Result r = runProgram(run);
    EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal << ": " << r.errors;
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(occurrences(r.errors, "progress cannot be saved"), 1u) << r.errors;
  }
  const auto store = engine::openProfile(path);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("PlayerWins"), 4);
  EXPECT_EQ(store->getInt("TorunamentLevel"), 1);
}

TEST(ProfileProgramTest, AReadOnlyProfileIsPlayedWithProgressKeptInMemory) {
  // The player may read the profile but not write it: the folder, or the file alone. (Run as
  // "nobody" when the tests are root, whom no permission stops.)
  for (const bool folderReadOnly : {true, false}) {
    SCOPED_TRACE(folderReadOnly ? "read-only folder" : "read-only file");
    const TempFolder folder;
    const TempFolder cache;
    const std::string profiles = folder.path() + "/profiles";
    const std::string path = profiles + "/profile.db";
    makeProfile(path);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    fs::permissions(folder.path(), fs::perms(0755));
    fs::permissions(cache.path(), fs::perms(0777));
    fs::permissions(path, fs::perms(0444));
    const bool root = getuid() == 0;
    // As root the folder must be writable for "nobody" in the read-only file's case.
    fs::permissions(profiles, fs::perms(folderReadOnly ? 0555 : (root ? 0777 : 0755)));
    const std::string bytes = readBytes(path);
    const auto before = listing(profiles);
    Launch run{{"--headless", "--autoplay", "--seed", "3", "--frames", "14000", "--profile", path},
            {"XDG_CACHE_HOME=" + cache.path()}};
    run.unprivileged = true;
    const Result r = runProgram(run);
    fs::permissions(profiles, fs::perms(0755));
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(occurrences(r.errors, "read-only"), 1u) << "warned once: " << r.errors;
    EXPECT_EQ(lines(r.errors), 1) << r.errors;
    EXPECT_EQ(readBytes(path), bytes);
    EXPECT_EQ(listing(profiles), before) << "nothing made or moved next to it";
    fs::permissions(path, fs::perms(0644));
    const auto store = engine::openProfile(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("PlayerWins"), 4);
  }
}

TEST(ProfileProgramTest, ALongProfilePathWorksAndARefusedOneLeavesNothing) {
  const TempFolder folder;
  // Folders of 60 letters, as deep as it takes to make the path `length` long.
  const auto deepPath = [&folder](size_t length) {
    std::string path = folder.path();
    while (path.size() + 61 + 11 < length) path += "/" + std::string(60, 'd');
    return path + "/profile.db";
  };
  for (const size_t length : {600u, 3000u, 4000u}) {
    SCOPED_TRACE("a path of about " + std::to_string(length) + " characters");
    const std::string path = deepPath(length);
    // A first launch there, then a tournament match on the profile it made.
    const Result first = runProgram({{"--headless", "--frames", "3", "--profile", path}, {}});
    EXPECT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(first.errors, "");
    ASSERT_TRUE(fs::is_regular_file(path));
    makeProfile(path);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const Result r = runProgram({{"--headless", "--autoplay", "--seed", "3", "--frames", "14000", "--profile", path}, {}});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    const auto store = engine::openProfile(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("TorunamentLevel"), 2) << "the match's end was saved there";
  }
  // A name longer than a folder name may be: refused, with no folder or lock file left.
  const TempFolder refused;
  const std::string path = refused.path() + "/a/b/" + std::string(300, 'x') + "/profile.db";
  const Result r = runProgram({{"--headless", "--frames", "3", "--profile", path}, {}});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(lines(r.errors), 1) << r.errors;
  EXPECT_TRUE(fs::is_empty(refused.path())) << "left behind: " << listing(refused.path()).size() << " names";
}

TEST(ProfileProgramTest, ADamagedProfilesNameIsEscapedInItsOneWarningLine) {
  // A name that would colour the terminal and split the set-aside warning over two lines.
  const TempFolder folder;
  const std::string path = folder.path() + "/bad\x1b[31m\nname.db";
  { std::ofstream(path) << "not a database"; }
  const Result r = runProgram({{"--headless", "--frames", "3", "--profile", path}, {}});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(lines(r.errors), 1) << r.errors;
  EXPECT_NE(r.errors.find("bad\\x1b[31m\\nname.db is not a valid profile"), std::string::npos) << r.errors;
  EXPECT_EQ(r.errors.find('\x1b'), std::string::npos) << "no escape byte reaches the terminal";
  EXPECT_TRUE(fs::exists(path + ".corrupt-1"));
}

// A running program whose standard error is read as it comes.
testsupport::ProgramLaunch watched(testsupport::ProgramLaunch launch) {
  launch.keepErrors = true;
  return launch;
}

TEST(ProfileProgramTest, TheSignalsToEndAGameSaveAndCloseItsProfileFirst) {
  const std::pair<int, const char*> signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  for (const auto& [signal, name] : signals) {
    SCOPED_TRACE(name);
    // Headless, on a full disk: the tournament match's end is held in memory. Room comes back
    // (the limit raised from outside), and then the signal: the game's last save keeps it.
    {
      const TempFolder folder;
      const std::string path = folder.path() + "/profile.db";
      makeProfile(path);
      ASSERT_FALSE(::testing::Test::HasFatalFailure());
      testsupport::RunningProgram game(watched({{"--headless", "--autoplay", "--seed", "3", "--profile", path}, {}, rlim_t{0}}));
      ASSERT_TRUE(game.waitForError("progress cannot be saved")) << game.finish().errors;
      rlimit room{RLIM_INFINITY, RLIM_INFINITY};
      ASSERT_EQ(prlimit(game.pid(), RLIMIT_FSIZE, &room, nullptr), 0) << std::strerror(errno);
      kill(game.pid(), signal);
      const Result r = game.finish();
      EXPECT_EQ(r.signal, 0) << "ended by the signal itself: " << r.errors;
      EXPECT_EQ(r.exitCode, 0) << r.errors;
      EXPECT_FALSE(fs::exists(path + "-wal")) << "the profile was closed";
      const auto store = engine::openProfile(path);
      ASSERT_TRUE(store);
      EXPECT_GE(store->getInt("TorunamentLevel"), 2) << "the match's end held in memory was saved";
    }
    // In a window: the loop ends and the profile closes, its log folded in.
    {
      const TempFolder folder;
      const std::string path = folder.path() + "/profile.db";
      makeProfile(path);
      ASSERT_FALSE(::testing::Test::HasFatalFailure());
      testsupport::RunningProgram game(watched({{"--log-level", "info", "--profile", path}, {"SDL_VIDEODRIVER=dummy"}}));
      ASSERT_TRUE(game.waitForError("first frame drawn")) << game.finish().errors;
      ASSERT_TRUE(fs::exists(path + "-wal"));
      kill(game.pid(), signal);
      const Result r = game.finish();
      EXPECT_EQ(r.signal, 0) << "ended by the signal itself: " << r.errors;
      EXPECT_EQ(r.exitCode, 0) << r.errors;
      EXPECT_FALSE(fs::exists(path + "-wal")) << "the profile was closed";
    }
  }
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

TEST(ProfileProgramTest, AnEmptyOrRelativeXdgFolderIsIgnored) {
  // An XDG base folder variable that is empty or relative counts as unset: the profile goes to
  // ~/.local/share and the pictures to ~/.cache, never to the root or the current folder.
  const bool rootHadCarrom = fs::exists("/carrom");
  for (const char* value : {"", "relative", "./dot"}) {
    SCOPED_TRACE(std::string("value '") + value + "'");
    const TempFolder folder;
    const std::string home = folder.path() + "/home";
    const std::string here = folder.path() + "/here";
    fs::create_directories(home);
    fs::create_directories(here);
    Launch run{{"--frames", "3"},
              {"SDL_VIDEODRIVER=dummy", "HOME=" + home, std::string("XDG_DATA_HOME=") + value,
               std::string("XDG_CACHE_HOME=") + value}};
    run.folder = here;
    const Result r = runProgram(run);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_TRUE(fs::is_regular_file(home + "/.local/share/carrom/profile.db")) << r.errors;
    EXPECT_TRUE(fs::is_directory(home + "/.cache/carrom/assets")) << r.errors;
    EXPECT_TRUE(fs::is_empty(here)) << "nothing in the folder the game started in";
    EXPECT_EQ(fs::exists("/carrom"), rootHadCarrom) << "nothing at the root";
  }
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
