// The SQLite profile: reads, writes and deletes, what survives a reopen, keys taken literally,
// hand-edited values, and what happens to files that are not profiles.
#include "engine/prefs/sqlite/sqlite_preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/sqlite/temp_folder.h"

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

TEST_F(SqlitePreferenceStoreTest, TwoStoresOnOneFileSeeEachOthersChanges) {
  const auto first = open();
  const auto second = open();
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  first->setInt("shared", 5);
  EXPECT_EQ(second->getInt("shared"), 5);
  second->deleteKey("shared");
  EXPECT_FALSE(first->hasKey("shared"));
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

TEST_F(SqlitePreferenceStoreTest, FailuresAfterOpeningAreLoggedAndHarmless) {
  const auto store = open();
  ASSERT_TRUE(store);
  store->setInt("a", 1);
  // Another program takes the table away behind the store's back.
  runSql(path, "DROP TABLE profile");
  EXPECT_EQ(store->getInt("a", 9), 9);
  EXPECT_TRUE(wasLogged(LogLevel::Error, "cannot read 'a'"));
  EXPECT_FALSE(store->hasKey("a"));
  EXPECT_TRUE(wasLogged(LogLevel::Error, "cannot look up 'a'"));
  store->setInt("b", 2);
  EXPECT_TRUE(wasLogged(LogLevel::Error, "cannot save 'b'"));
  store->deleteKey("a");
  EXPECT_TRUE(wasLogged(LogLevel::Error, "cannot delete 'a'"));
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

}  // namespace
