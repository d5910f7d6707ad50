// The SQLite profile: reads, writes and deletes, what survives a reopen, keys taken literally,
// hand-edited values, and what happens to files that are not profiles.
#include "engine/prefs/sqlite/sqlite_preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/files_written.h"
#include "engine/core/log.h"
#include "support/temp_folder.h"

namespace {

// "prefix" followed by the number. Built by appending: GCC 12 at -O3 reports a false -Wrestrict
// on "literal" + std::string.
template <class Number>
std::string numbered(const char* prefix, Number n) {
  std::string key = prefix;
  key += std::to_string(n);
  return key;
}


namespace fs = std::filesystem;
using engine::LogLevel;
using engine::PreferenceStore;
using engine::SqlitePreferenceStore;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs `sql` on the database at `path` with a plain connection, as another tool would.
void runSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK) << path;
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "") << "\n  in: " << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}

// The first column of the first row of `sql`, as text.
std::string queryText(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string result;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      result = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return result;
}

// Stores `value` under `key` straight into the table, bypassing the store's int32 interface.
void writeRaw(const std::string& path, const std::string& key, int64_t value) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO profile (key, value) VALUES (?1, ?2)",
                               -1, &statement, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int64(statement, 2, value);
  EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

class SqlitePreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedTerminalLevel_ = engine::log::terminalLevel();
    engine::log::setTerminalLevel(LogLevel::Off);
    engine::log::setCapture([this](LogLevel level, std::string_view line) {
      logged_.emplace_back(level, std::string(line));
    });
  }
  void TearDown() override {
    engine::log::setCapture({});
    engine::log::setTerminalLevel(savedTerminalLevel_);
  }

  std::unique_ptr<PreferenceStore> open() const { return engine::openProfile(path); }

  // True when a line at `level` containing `needle` was logged.
  bool wasLogged(LogLevel level, std::string_view needle) const {
    for (const auto& [lineLevel, line] : logged_) {
      if (lineLevel == level && line.find(needle) != std::string::npos) return true;
    }
    return false;
  }
  bool loggedAny(LogLevel level) const { return wasLogged(level, ""); }
  const std::vector<std::pair<LogLevel, std::string>>& logged() const { return logged_; }

  // Names in the folder that start with the profile's name and ".corrupt".
  std::vector<std::string> setAsideFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("profile.db.corrupt")) names.push_back(name);
    }
    return names;
  }

  const TempFolder folder;
  const std::string path = folder.path() + "/profile.db";

 private:
  LogLevel savedTerminalLevel_ = LogLevel::Warning;
  std::vector<std::pair<LogLevel, std::string>> logged_;
};

TEST_F(SqlitePreferenceStoreTest, MissingKeyReadsTheFallbackAndIsAbsent) {
  const auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->getInt("absent"), 0);
  EXPECT_EQ(store->getInt("absent", 42), 42);
  EXPECT_EQ(store->getInt("absent", kMin), kMin);
  EXPECT_FALSE(store->hasKey("absent"));
  // A new profile is not a problem worth a warning.
  EXPECT_FALSE(loggedAny(LogLevel::Warning));
  EXPECT_FALSE(loggedAny(LogLevel::Error));
}

TEST_F(SqlitePreferenceStoreTest, KeySetToZeroExistsAndReadsZeroNotTheFallback) {
  const auto store = open();
  ASSERT_TRUE(store);
  store->setInt("zero", 0);
  EXPECT_TRUE(store->hasKey("zero"));
  EXPECT_EQ(store->getInt("zero", 7), 0);
}

TEST_F(SqlitePreferenceStoreTest, DeleteRemovesOnlyThatKeyAndStaysDeletedAfterReopen) {
  {
    const auto store = open();
    ASSERT_TRUE(store);
    store->setInt("coins", 10);
    store->setInt("gems", 20);
    store->deleteKey("coins");
    EXPECT_FALSE(store->hasKey("coins"));
    EXPECT_EQ(store->getInt("coins", 5), 5);
    EXPECT_EQ(store->getInt("gems"), 20);
    store->deleteKey("never-set");  // nothing to delete is not an error
  }
  const auto reopened = open();
  ASSERT_TRUE(reopened);
  EXPECT_FALSE(reopened->hasKey("coins"));
  EXPECT_EQ(reopened->getInt("gems"), 20);
  EXPECT_FALSE(loggedAny(LogLevel::Error));
}

TEST_F(SqlitePreferenceStoreTest, ValuesRoundTripAndSurviveReopening) {
  const int32_t values[] = {0, 1, -1, 42, -42, 65536, -16777216, kMax, kMin, kMax - 1, kMin + 1};
  {
    const auto store = open();
    ASSERT_TRUE(store);
    for (std::size_t i = 0; i < std::size(values); ++i) {
      store->setInt(numbered("v", i), values[i]);
    }
    // Overwriting keeps the last value only.
    store->setInt("score", 1);
    store->setInt("score", -2);
    store->setInt("score", 3);
    for (std::size_t i = 0; i < std::size(values); ++i) {
      EXPECT_EQ(store->getInt(numbered("v", i), 99), values[i]) << "live, value " << i;
    }
  }
  const auto reopened = open();
  ASSERT_TRUE(reopened);
  for (std::size_t i = 0; i < std::size(values); ++i) {
    EXPECT_EQ(reopened->getInt(numbered("v", i), 99), values[i]) << "reopened, value " << i;
  }
  EXPECT_EQ(reopened->getInt("score"), 3);
  // A valid profile is used as it is, never set aside.
  EXPECT_TRUE(setAsideFiles().empty());
  EXPECT_FALSE(loggedAny(LogLevel::Warning));
}

TEST_F(SqlitePreferenceStoreTest, KeysAreStoredLiterally) {
  // Quotes and SQL must not be run, wildcards must not match, and keys differing only in case,
  // trailing space or what follows a zero byte are different keys.
  const std::vector<std::string> keys = {
      "",
      "a",
      std::string("a\0b", 3),
      "it's",
      "\"double\"",
      "'; DROP TABLE profile; --",
      "x'); DELETE FROM profile; --",
      "k1",
      "k%",
      "k_",
      "key",
      "Key",
      "key ",
      "?1",
      "line\nbreak",
      "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87",  // "ключ"
      std::string(10000, 'x'),
  };
  // Probes that only a query built from text, or a pattern match, would find.
  const std::string notStored[] = {"%", "_", "k", "' OR '1'='1", "KEY", "b"};

  {
    const auto store = open();
    ASSERT_TRUE(store);
    for (std::size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(store->getInt(keys[i]), static_cast<int>(i) + 1) << "key #" << i;
    }
    for (const std::string& probe : notStored) EXPECT_FALSE(store->hasKey(probe)) << probe;
    // An empty view with no data behind it is still the empty key.
    EXPECT_TRUE(store->hasKey(std::string_view{}));
    EXPECT_EQ(store->getInt(std::string_view{}), 1);
  }
  const auto reopened = open();
  ASSERT_TRUE(reopened);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(reopened->getInt(keys[i]), static_cast<int>(i) + 1) << "reopened, key #" << i;
  }
  EXPECT_FALSE(loggedAny(LogLevel::Error));
}

TEST_F(SqlitePreferenceStoreTest, HandEditedValuesOutsideInt32AreClampedNotWrapped) {
  struct Case {
    const char* key;
    int64_t stored;
    int32_t expected;
  };
  const Case cases[] = {
      {"just-above", int64_t{kMax} + 1, kMax},
      {"just-below", int64_t{kMin} - 1, kMin},
      {"far-above", int64_t{1} << 40, kMax},
      {"far-below", -(int64_t{1} << 40), kMin},
      {"int64-max", std::numeric_limits<int64_t>::max(), kMax},
      {"int64-min", std::numeric_limits<int64_t>::min(), kMin},
      {"in-range", -123456789, -123456789},
  };
  { ASSERT_TRUE(open()); }
  for (const Case& c : cases) writeRaw(path, c.key, c.stored);
  const auto store = open();
  ASSERT_TRUE(store);
  for (const Case& c : cases) EXPECT_EQ(store->getInt(c.key), c.expected) << c.key;
}

TEST_F(SqlitePreferenceStoreTest, FileIsAWalDatabaseMarkedAsOurs) {
  {
    const auto store = open();
    ASSERT_TRUE(store);
    store->setInt("a", 1);
  }
  EXPECT_EQ(queryText(path, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(queryText(path, "PRAGMA application_id"),
            std::to_string(SqlitePreferenceStore::kApplicationId));
  EXPECT_EQ(queryText(path, "PRAGMA user_version"),
            std::to_string(SqlitePreferenceStore::kSchemaVersion));
}

TEST_F(SqlitePreferenceStoreTest, AnOpenProfileIsRefusedToASecondStoreAndToOtherWriters) {
  {
    const auto store = open();
    ASSERT_TRUE(store);
    store->setInt("wins", 3);
  }
  const std::string before = readBytes(path);
  auto first = open();
  ASSERT_TRUE(first);
  std::string whyNot;
  EXPECT_EQ(SqlitePreferenceStore::open(path, &whyNot), nullptr);
  EXPECT_NE(whyNot.find("in use by another running game"), std::string::npos) << whyNot;
  EXPECT_EQ(whyNot.find('\n'), std::string::npos);
  // Another program cannot write under the game either: SQLite's own lock holds the file.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  EXPECT_NE(sqlite3_exec(other, "UPDATE profile SET value = 99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(readBytes(path), before);
  EXPECT_EQ(first->getInt("wins"), 3);
  first->setInt("wins", 4);
  // Once the game closes, the next one gets the profile and everything in it.
  first.reset();
  const auto next = open();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->getInt("wins"), 4);
  EXPECT_TRUE(setAsideFiles().empty());
}

TEST_F(SqlitePreferenceStoreTest, GamesStartedTogetherOnOneProfileNeverLoseAWin) {
  // On an existing profile, and on none yet, where all of them race to create it.
  for (const bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "existing profile" : "no profile yet");
    std::error_code ec;
    for (const char* suffix : {"", "-wal", ".lock"}) fs::remove(path + suffix, ec);
    if (exists) {
      ASSERT_TRUE(open());
    }
    constexpr int kGames = 8;
    constexpr int kRounds = 4;
    constexpr int kRefused = 10;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> games;
    for (int i = 0; i < kGames; ++i) {
      const pid_t child = fork();
      ASSERT_NE(child, -1);
      if (child == 0) {
        close(go[1]);
        char start = 0;
        if (read(go[0], &start, 1) != 0) _exit(12);  // all start when the pipe closes
        std::string whyNot;
        auto store = SqlitePreferenceStore::open(path, &whyNot);
        if (!store) _exit(whyNot.find("in use") != std::string::npos ? kRefused : 11);
        for (int round = 0; round < kRounds; ++round) {
          store->raiseInt("PlayerWins", 1);
          usleep(1000);
        }
        _exit(0);
      }
      games.push_back(child);
    }
    close(go[0]);
    close(go[1]);
    int played = 0;
    for (const pid_t game : games) {
      int status = 0;
      ASSERT_EQ(waitpid(game, &status, 0), game);
      ASSERT_TRUE(WIFEXITED(status)) << status;
      const int code = WEXITSTATUS(status);
      EXPECT_TRUE(code == 0 || code == kRefused) << "exit " << code;
      played += code == 0 ? 1 : 0;
    }
    EXPECT_GE(played, 1);
    // Every game either had the profile to itself and kept all its wins, or was refused and
    // changed nothing.
    const auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("PlayerWins"), played * kRounds);
    EXPECT_TRUE(setAsideFiles().empty());
  }
}

TEST_F(SqlitePreferenceStoreTest, RaisesAddInTheDatabaseAndTransactionsKeepTogether) {
  {
    const auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->raiseInt("wins", 1), 1);
    EXPECT_EQ(store->raiseInt("wins", 2), 3);
    EXPECT_EQ(store->raiseInt("money", int64_t{1} << 40), kMax);
    EXPECT_EQ(store->raiseInt("money", -1), kMax - 1);
    store->transaction([&] {
      store->raiseInt("wins", 1);
      store->setInt("level", 2);
      store->transaction([&] { store->deleteKey("money"); });  // joins the outer one
      EXPECT_EQ(store->getInt("wins"), 4);                    // seen at once, saved at the end
    });
    // A transaction that throws leaves nothing of itself, in memory or on disk.
    EXPECT_THROW(store->transaction([&] {
      store->raiseInt("wins", 100);
      store->setInt("level", 9);
      store->setInt("new", 1);
      throw std::runtime_error("purchase refused");
    }),
                 std::runtime_error);
    EXPECT_EQ(store->getInt("wins"), 4);
    EXPECT_EQ(store->getInt("level"), 2);
    EXPECT_FALSE(store->hasKey("new"));
  }
  // The database itself did the adding: a value put in behind the store's back between two
  // runs is raised from, not overwritten.
  writeRaw(path, "wins", 40);
  {
    const auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("level"), 2);
    EXPECT_FALSE(store->hasKey("money"));
    EXPECT_FALSE(store->hasKey("new"));
    EXPECT_EQ(store->raiseInt("wins", 1), 41);
  }
  EXPECT_EQ(queryText(path, "SELECT value FROM profile WHERE key = 'wins'"), "41");
  EXPECT_FALSE(loggedAny(LogLevel::Error));
}

TEST_F(SqlitePreferenceStoreTest, CreatesMissingParentFolders) {
  const std::string nested = folder.path() + "/a/b/c/profile.db";
  {
    const auto store = engine::openProfile(nested);
    ASSERT_TRUE(store);
    store->setInt("a", 1);
  }
  const auto reopened = engine::openProfile(nested);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->getInt("a"), 1);
}

TEST_F(SqlitePreferenceStoreTest, NoStoreWhenNoProfileCanBeMadeAndNothingIsMoved) {
  // A parent that is a file cannot become a folder, whoever runs the tests.
  writeBytes(folder.path() + "/plain-file", "not a folder");
  EXPECT_EQ(engine::openProfile(folder.path() + "/plain-file/profile.db"), nullptr);
  EXPECT_TRUE(loggedAny(LogLevel::Error));
  EXPECT_EQ(readBytes(folder.path() + "/plain-file"), "not a folder");

  // A folder where the profile should be is out of reach, not damage: it stays.
  fs::create_directories(path);
  writeBytes(path + "/inside", "keep me");
  EXPECT_EQ(open(), nullptr);
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(readBytes(path + "/inside"), "keep me");
  EXPECT_TRUE(setAsideFiles().empty());
  EXPECT_FALSE(loggedAny(LogLevel::Warning));
}

// ---- A full disk ----

// Lets this process write no file beyond `bytes` while it lives, as a full disk would refuse
// to grow them (writes past the limit fail with EFBIG instead of ENOSPC; SQLite treats both as
// failed writes). The signal such writes raise is ignored, as the failed write is the point.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = SIG_DFL;
};

int countLogged(const std::vector<std::pair<LogLevel, std::string>>& lines, std::string_view needle) {
  int n = 0;
  for (const auto& [level, line] : lines) n += line.find(needle) != std::string::npos ? 1 : 0;
  return n;
}

TEST_F(SqlitePreferenceStoreTest, AFullDiskKeepsProgressInMemoryAndSavesItWhenTheDiskAllows) {
  {
    const auto store = open();
    ASSERT_TRUE(store);
    store->setInt("PlayerWins", 4);
    store->setInt("PlayerMoney", 300);
  }
  ASSERT_FALSE(fs::exists(path + "-wal")) << "a closed profile has its log folded in";
  const std::string before = readBytes(path);
  std::unique_ptr<PreferenceStore> store;
  {
    // Full from the start: the profile still opens and reads.
    const FileSizeLimit full(0);
    store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("PlayerWins"), 4);
    store->transaction([&] {
      store->raiseInt("PlayerWins", 1);
      store->raiseInt("PlayerMoney", 100);
    });
    store->setInt("GameMode", 1);
    store->raiseInt("PlayerMoney", 100);
    EXPECT_EQ(store->getInt("PlayerWins"), 5);
    EXPECT_EQ(store->getInt("PlayerMoney"), 500);
    EXPECT_EQ(store->getInt("GameMode"), 1);
    EXPECT_FALSE(dynamic_cast<SqlitePreferenceStore&>(*store).allSaved());
    EXPECT_EQ(countLogged(logged(), "progress cannot be saved"), 1) << "said once";
    EXPECT_EQ(readBytes(path), before);
  }
  // Room again: the next write saves everything kept, in order.
  store->raiseInt("PlayerWins", 1);
  EXPECT_TRUE(dynamic_cast<SqlitePreferenceStore&>(*store).allSaved());
  EXPECT_TRUE(wasLogged(LogLevel::Warning, "saving works again"));
  store.reset();
  const auto reopened = open();
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->getInt("PlayerWins"), 6);
  EXPECT_EQ(reopened->getInt("PlayerMoney"), 500);
  EXPECT_EQ(reopened->getInt("GameMode"), 1);
  EXPECT_TRUE(setAsideFiles().empty());
  EXPECT_FALSE(loggedAny(LogLevel::Error));
}

TEST_F(SqlitePreferenceStoreTest, ANewProfileTheDiskHadNoRoomForIsMadeByTheFirstSaveThatWorks) {
  // A first launch on a full disk: the file cannot be made, yet the game gets a store that
  // keeps the run, as an existing profile does.
  const std::string nested = folder.path() + "/new/profile.db";
  std::unique_ptr<PreferenceStore> store;
  {
    const FileSizeLimit full(0);
    store = engine::openProfile(nested);
    ASSERT_TRUE(store) << "a full disk at the first write must not cost the whole run";
    store->setInt("HasConsent", 1);
    store->transaction([&] {
      store->raiseInt("PlayerMoney", 500);
      store->setInt("IsTournament", 1);
    });
    EXPECT_EQ(store->getInt("PlayerMoney"), 500);
    EXPECT_FALSE(dynamic_cast<SqlitePreferenceStore&>(*store).allSaved());
    EXPECT_FALSE(fs::exists(nested)) << "a half-made file would be taken for a damaged profile";
    EXPECT_EQ(countLogged(logged(), "progress cannot be saved"), 1) << "said once";
  }
  // Room again: the next save makes the file with everything of the run.
  store->raiseInt("PlayerWins", 1);
  EXPECT_TRUE(dynamic_cast<SqlitePreferenceStore&>(*store).allSaved());
  EXPECT_TRUE(wasLogged(LogLevel::Warning, "saving works again"));
  {
    // A second game is still kept out while this one runs.
    std::string whyNot;
    EXPECT_EQ(engine::openProfile(nested, &whyNot), nullptr);
    EXPECT_NE(whyNot.find("in use"), std::string::npos) << whyNot;
  }
  store.reset();
  const auto reopened = engine::openProfile(nested);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->getInt("HasConsent"), 1);
  EXPECT_EQ(reopened->getInt("PlayerMoney"), 500);
  EXPECT_EQ(reopened->getInt("IsTournament"), 1);
  EXPECT_EQ(reopened->getInt("PlayerWins"), 1);
  EXPECT_FALSE(loggedAny(LogLevel::Error));

  // Still full when the game ends: nothing is left behind, and the loss is said at the close.
  const std::string other = folder.path() + "/other/profile.db";
  {
    const FileSizeLimit full(0);
    auto lost = engine::openProfile(other);
    ASSERT_TRUE(lost);
    lost->setInt("PlayerWins", 2);
  }
  EXPECT_FALSE(fs::exists(other));
  EXPECT_TRUE(wasLogged(LogLevel::Error, "could not be saved"));
}

TEST_F(SqlitePreferenceStoreTest, AWriteCutShortByAFullDiskKeepsAllOrNothingOfItsTransaction) {
  // The disk fills at every point of the commit in turn: a limit of each size from the log as it
  // stands to past the end of the new frames.
  constexpr int kStep = 512;
  constexpr int kSteps = 24;
  bool sawAllOld = false;
  bool sawAllNew = false;
  for (int step = 0; step <= kSteps; ++step) {
    SCOPED_TRACE("limit step " + std::to_string(step));
    std::error_code ec;
    for (const char* suffix : {"", "-wal", ".lock"}) fs::remove(path + suffix, ec);
    {
      auto store = open();
      ASSERT_TRUE(store);
      for (int i = 0; i < 40; ++i) store->setInt("filler-" + std::to_string(i), i);
      store->setInt("PlayerWins", 4);
      store->setInt("PlayerMoney", 300);
      const auto walSize = static_cast<rlim_t>(fs::file_size(path + "-wal"));
      // The game ends with the disk still full: its last try at closing fails the same way.
      const FileSizeLimit full(walSize + static_cast<rlim_t>(step * kStep));
      store->transaction([&] {
        store->raiseInt("PlayerWins", 1);
        store->raiseInt("PlayerMoney", 100);
        store->setInt("TorunamentMatchResult", 1);
        store->raiseInt("TorunamentLevel", 1);
      });
      store.reset();
    }
    const auto reopened = open();
    ASSERT_TRUE(reopened);
    const int wins = reopened->getInt("PlayerWins");
    const bool allNew = wins == 5 && reopened->getInt("PlayerMoney") == 400 &&
                        reopened->getInt("TorunamentMatchResult", -1) == 1 &&
                        reopened->getInt("TorunamentLevel") == 1;
    const bool allOld = wins == 4 && reopened->getInt("PlayerMoney") == 300 &&
                        !reopened->hasKey("TorunamentMatchResult") && !reopened->hasKey("TorunamentLevel");
    EXPECT_TRUE(allNew || allOld) << "wins " << wins << ", money " << reopened->getInt("PlayerMoney");
    sawAllOld = sawAllOld || allOld;
    sawAllNew = sawAllNew || allNew;
    EXPECT_EQ(reopened->getInt("filler-39"), 39);
  }
  EXPECT_TRUE(sawAllOld) << "no limit was tight enough to refuse the commit";
  EXPECT_TRUE(sawAllNew) << "no limit was loose enough to let it through";
}

// ---- Files that are not profiles ----

// Writes something that is not a valid profile at the given path.
struct BadFile {
  const char* name;
  std::function<void(const std::string& path)> make;
};

// Our own profile holding enough keys to span many pages, then closed.
void makeFullProfile(const std::string& path) {
  const auto store = engine::openProfile(path);
  ASSERT_TRUE(store);
  for (int i = 0; i < 2000; ++i) store->setInt(numbered("entry-", i), i);
}

std::string randomBytes(std::size_t size) {
  std::mt19937 generator(1234);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xff);
  return bytes;
}

std::string idPragmas(int64_t applicationId, int64_t version) {
  return "PRAGMA application_id = " + std::to_string(applicationId) +
         "; PRAGMA user_version = " + std::to_string(version) + ";";
}

const std::string kGoodTable =
    "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
    "INSERT INTO profile VALUES ('coins', 500);";
const int64_t kOurs = SqlitePreferenceStore::kApplicationId;
const int64_t kVersion = SqlitePreferenceStore::kSchemaVersion;

const BadFile kBadFiles[] = {
    {"Garbage", [](const std::string& p) { writeBytes(p, randomBytes(8192)); }},
    {"Text", [](const std::string& p) { writeBytes(p, "coins=500\ngems=3\n"); }},
    {"Empty", [](const std::string& p) { writeBytes(p, ""); }},
    {"SqliteMagicThenGarbage",
     [](const std::string& p) { writeBytes(p, std::string("SQLite format 3\0", 16) + randomBytes(4080)); }},
    {"TruncatedToHalf",
     [](const std::string& p) {
       makeFullProfile(p);
       fs::resize_file(p, fs::file_size(p) / 2);
     }},
    {"TruncatedToOnePage",
     [](const std::string& p) {
       makeFullProfile(p);
       fs::resize_file(p, 4096);
     }},
    {"TruncatedInsideTheHeader",
     [](const std::string& p) {
       makeFullProfile(p);
       fs::resize_file(p, 60);
     }},
    {"DamagedPage",
     [](const std::string& p) {
       makeFullProfile(p);
       std::string bytes = readBytes(p);
       ASSERT_GT(bytes.size(), 3u * 4096);
       bytes.replace(2 * 4096, 64, randomBytes(64));  // the header of page 3
       writeBytes(p, bytes);
     }},
    {"ForeignDatabase",
     [](const std::string& p) {
       runSql(p, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
     }},
    {"OurIdsButNoTable", [](const std::string& p) { runSql(p, idPragmas(kOurs, kVersion) + "CREATE TABLE other (x);"); }},
    {"OurTableButNoApplicationId", [](const std::string& p) { runSql(p, idPragmas(0, kVersion) + kGoodTable); }},
    {"OtherApplicationId", [](const std::string& p) { runSql(p, idPragmas(0x12345678, kVersion) + kGoodTable); }},
    {"OtherVersion", [](const std::string& p) { runSql(p, idPragmas(kOurs, kVersion + 1) + kGoodTable); }},
    {"ValueColumnOfText",
     [](const std::string& p) {
       runSql(p, idPragmas(kOurs, kVersion) +
                     "CREATE TABLE profile (key TEXT PRIMARY KEY, value TEXT); "
                     "INSERT INTO profile VALUES ('coins', 'many');");
     }},
    {"ExtraColumn",
     [](const std::string& p) {
       runSql(p, idPragmas(kOurs, kVersion) +
                     "CREATE TABLE profile (key TEXT PRIMARY KEY, value INTEGER, note TEXT);");
     }},
    // Objects the game never creates. A raising trigger made every save fail; a recursive one
    // grew the file by megabytes a save.
    {"RaisingTrigger",
     [](const std::string& p) {
       runSql(p, idPragmas(kOurs, kVersion) + kGoodTable +
                     "CREATE TRIGGER refuse BEFORE UPDATE ON profile BEGIN SELECT RAISE(ABORT, 'no'); END;");
     }},
    {"GrowingTrigger",
     [](const std::string& p) {
       runSql(p, idPragmas(kOurs, kVersion) + kGoodTable +
                     "CREATE TABLE junk (x); CREATE TRIGGER grow AFTER UPDATE ON profile BEGIN "
                     "INSERT INTO junk SELECT zeroblob(100000) FROM profile; END;");
     }},
    {"ExtraIndex",
     [](const std::string& p) { runSql(p, idPragmas(kOurs, kVersion) + kGoodTable + "CREATE INDEX byValue ON profile (value);"); }},
    {"View", [](const std::string& p) { runSql(p, idPragmas(kOurs, kVersion) + kGoodTable + "CREATE VIEW v AS SELECT 1;"); }},
    {"ExtraTable", [](const std::string& p) { runSql(p, idPragmas(kOurs, kVersion) + kGoodTable + "CREATE TABLE notes (t);"); }},
    {"TableWithADefault",
     [](const std::string& p) {
       runSql(p, idPragmas(kOurs, kVersion) +
                     "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL DEFAULT 5) WITHOUT ROWID;");
     }},
    {"KeyNotPrimary",
     [](const std::string& p) {
       runSql(p, idPragmas(kOurs, kVersion) + "CREATE TABLE profile (key TEXT, value INTEGER);");
     }},
};

class NotAProfileTest : public SqlitePreferenceStoreTest,
                        public ::testing::WithParamInterface<BadFile> {};

TEST_P(NotAProfileTest, IsSetAsideUntouchedAndAFreshProfileStarts) {
  GetParam().make(path);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(fs::exists(path));
  ASSERT_FALSE(fs::exists(path + "-wal")) << "the bad file should stand alone";
  const std::string original = readBytes(path);

  {
    const auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(readBytes(path + ".corrupt-1"), original);
    EXPECT_TRUE(wasLogged(LogLevel::Warning, path + ".corrupt-1"));
    // The fresh profile holds nothing of the old file and works.
    EXPECT_FALSE(store->hasKey("coins"));
    EXPECT_FALSE(store->hasKey("entry-1"));
    store->setInt("coins", 3);
    EXPECT_EQ(store->getInt("coins"), 3);
  }
  // The fresh profile is itself valid: reopening keeps it and sets nothing else aside.
  const auto reopened = open();
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->getInt("coins"), 3);
  EXPECT_EQ(setAsideFiles(), std::vector<std::string>{"profile.db.corrupt-1"});
}

INSTANTIATE_TEST_SUITE_P(Files, NotAProfileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePreferenceStoreTest, SetAsideTakesTheFirstFreeNumberAndTheSideFiles) {
  writeBytes(path + ".corrupt-1", "an earlier casualty");
  writeBytes(path, randomBytes(4096));
  writeBytes(path + "-wal", "log bytes");
  writeBytes(path + "-shm", "index bytes");
  const std::string original = readBytes(path);

  const auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(readBytes(path + ".corrupt-1"), "an earlier casualty");
  EXPECT_EQ(readBytes(path + ".corrupt-2"), original);
  EXPECT_EQ(readBytes(path + ".corrupt-2-wal"), "log bytes");
  // The -shm file is only an index SQLite rebuilds from the log on open; it moves, but its
  // bytes are SQLite's business.
  EXPECT_TRUE(fs::exists(path + ".corrupt-2-shm"));
  store->setInt("a", 1);
  EXPECT_EQ(store->getInt("a"), 1);
}

TEST_F(SqlitePreferenceStoreTest, SideFilesWithoutTheirDatabaseAreSetAsideNotAdopted) {
  // Another profile's log left behind on its own: a new database must not replay it.
  const std::string other = folder.path() + "/other.db";
  {
    const auto store = engine::openProfile(other);
    ASSERT_TRUE(store);
    store->setInt("coins", 500);
    fs::copy_file(other + "-wal", path + "-wal");
  }
  const std::string log = readBytes(path + "-wal");
  const auto store = open();
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->hasKey("coins"));
  EXPECT_EQ(readBytes(path + ".corrupt-1-wal"), log);
  EXPECT_TRUE(wasLogged(LogLevel::Warning, path + ".corrupt-1"));
}


// ---- Names that are not regular files ----

namespace notafile {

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

// Makes a character device like the system's null device; false when not allowed to.
bool makeNullDevice(const std::string& at) { return mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }

struct Case {
  const char* name;
  // Makes the thing at `path` inside `folder`; false to skip the case (with the reason given).
  std::function<bool(const std::string& folder, const std::string& path)> make;
};

const Case kCases[] = {
    {"CharacterDevice", [](const std::string&, const std::string& p) { return makeNullDevice(p); }},
    {"Pipe", [](const std::string&, const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }},
    {"Folder", [](const std::string&, const std::string& p) { return mkdir(p.c_str(), 0755) == 0; }},
    {"LinkToDevice",
     [](const std::string& f, const std::string& p) {
       return makeNullDevice(f + "/null") && symlink((f + "/null").c_str(), p.c_str()) == 0;
     }},
    {"LinkToPipe",
     [](const std::string& f, const std::string& p) {
       return mkfifo((f + "/fifo").c_str(), 0644) == 0 && symlink((f + "/fifo").c_str(), p.c_str()) == 0;
     }},
    {"LinkToFolder",
     [](const std::string& f, const std::string& p) {
       return mkdir((f + "/dir").c_str(), 0755) == 0 && symlink((f + "/dir").c_str(), p.c_str()) == 0;
     }},
    {"LinkToNothing", [](const std::string& f, const std::string& p) { return symlink((f + "/gone").c_str(), p.c_str()) == 0; }},
    {"PipeAsTheProfilesLog",
     [](const std::string&, const std::string& p) {
       { const auto store = engine::openProfile(p); if (!store) return false; store->setInt("PlayerWins", 3); }
       return mkfifo((p + "-wal").c_str(), 0644) == 0;
     }},
    // SQLite keeps the side files next to the file a link names, not next to the link.
    {"PipeAsTheLinkTargetsLog",
     [](const std::string& f, const std::string& p) {
       fs::create_directories(f + "/real");
       { const auto store = engine::openProfile(f + "/real/r.db"); if (!store) return false; store->setInt("PlayerWins", 3); }
       return symlink("real/r.db", p.c_str()) == 0 && mkfifo((f + "/real/r.db-wal").c_str(), 0644) == 0;
     }},
    {"DeviceAsTheLockFile",
     [](const std::string&, const std::string& p) {
       { const auto store = engine::openProfile(p); if (!store) return false; }
       fs::remove(p + SqlitePreferenceStore::kLockSuffix);
       return makeNullDevice(p + SqlitePreferenceStore::kLockSuffix);
     }},
};

class NotAFileTest : public SqlitePreferenceStoreTest, public ::testing::WithParamInterface<Case> {};

TEST_P(NotAFileTest, IsRefusedInOneLineAndLeftExactlyAsItWas) {
  if (!GetParam().make(folder.path(), path)) GTEST_SKIP() << "cannot make it here: " << std::strerror(errno);
  const auto before = listing(folder.path());
  const std::string profileBytes = fs::is_regular_file(fs::symlink_status(path)) ? readBytes(path) : "";
  std::string whyNot;
  EXPECT_EQ(SqlitePreferenceStore::open(path, &whyNot), nullptr);
  EXPECT_NE(whyNot.find("leaving it as it is"), std::string::npos) << whyNot;
  EXPECT_EQ(whyNot.find('\n'), std::string::npos) << whyNot;
  EXPECT_EQ(listing(folder.path()), before) << "nothing made, renamed or removed";
  if (!profileBytes.empty()) {
    EXPECT_EQ(readBytes(path), profileBytes);
  }
  EXPECT_FALSE(loggedAny(LogLevel::Warning));
}

INSTANTIATE_TEST_SUITE_P(Names, NotAFileTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace notafile

TEST_F(SqlitePreferenceStoreTest, ALinkToAProfileFileIsFollowed) {
  const std::string real = folder.path() + "/real.db";
  { ASSERT_TRUE(engine::openProfile(real)); }
  ASSERT_EQ(symlink(real.c_str(), path.c_str()), 0);
  {
    const auto store = open();
    ASSERT_TRUE(store);
    store->setInt("PlayerWins", 2);
  }
  const auto direct = engine::openProfile(real);
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->getInt("PlayerWins"), 2);
}

// Where files live in memory (the browser), the platform copies them to lasting storage each time
// the store says it has written. Each copy must then hold every save made so far, transactions
// whole, and a save the disk refused must not be announced as written.
TEST_F(SqlitePreferenceStoreTest, EverySaveOnDiskIsAnnouncedOnceItIsThere) {
  const std::string copy = folder.path() + "/kept/profile.db";
  int announced = 0;
  engine::setFilesWrittenHook([&] {
    ++announced;
    fs::create_directories(fs::path(copy).parent_path());
    for (const std::string suffix : {"", "-wal"}) {
      fs::remove(copy + suffix);
      if (fs::exists(path + suffix)) fs::copy_file(path + suffix, copy + suffix);
    }
  });
  struct Unhook {
    ~Unhook() { engine::setFilesWrittenHook({}); }
  } const unhook;
  // What the last copy holds: "key=value" pairs in key order.
  const auto kept = [&copy] {
    sqlite3* db = nullptr;
    std::string pairs;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* statement = nullptr;
      sqlite3_prepare_v2(db, "SELECT key || '=' || value FROM profile ORDER BY key", -1, &statement, nullptr);
      while (statement && sqlite3_step(statement) == SQLITE_ROW)
        pairs += std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + " ";
      sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return pairs;
  };

  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(announced, 1) << "a fresh profile is a file to keep";
  store->setInt("PlayerWins", 3);
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(kept(), "PlayerWins=3 ");
  store->transaction([&] {
    store->raiseInt("PlayerMoney", 100);
    store->setInt("GameMode", 1);
    EXPECT_EQ(announced, 2) << "nothing is written inside a transaction";
  });
  EXPECT_EQ(announced, 3);
  EXPECT_EQ(kept(), "GameMode=1 PlayerMoney=100 PlayerWins=3 ");
  {
    const FileSizeLimit full(0);
    store->raiseInt("PlayerWins", 1);
    EXPECT_EQ(announced, 3) << "a save the disk refused is not written";
  }
  store->setInt("Difficulty", 2);
  EXPECT_EQ(announced, 4);
  EXPECT_EQ(kept(), "Difficulty=2 GameMode=1 PlayerMoney=100 PlayerWins=4 ");
  store.reset();
  EXPECT_EQ(announced, 5) << "closing folds the log into the file";
  EXPECT_EQ(kept(), "Difficulty=2 GameMode=1 PlayerMoney=100 PlayerWins=4 ");
  EXPECT_FALSE(fs::exists(copy + "-wal")) << "the copy is the closed file";
}

}  // namespace
