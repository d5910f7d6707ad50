#include "engine/prefs/sqlite/sqlite_preference_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The statements below name the table directly; keep them in step with the constant.
static_assert(std::string_view(SqlitePreferenceStore::kTableName) == "profile");

constexpr const char* kGetSql = "SELECT value FROM profile WHERE key = ?1";
constexpr const char* kHasSql = "SELECT 1 FROM profile WHERE key = ?1";
constexpr const char* kSetSql =
    "INSERT INTO profile (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM profile WHERE key = ?1";

// 1 when the profile table has exactly our two columns, else 0.
constexpr const char* kLayoutSql =
    "SELECT count(*) = 2"
    " AND coalesce(sum(name = 'key' AND upper(type) = 'TEXT' AND pk = 1), 0) = 1"
    " AND coalesce(sum(name = 'value' AND upper(type) = 'INTEGER' AND pk = 0), 0) = 1"
    " FROM pragma_table_info('profile')";

// Files SQLite keeps next to a database. They belong to it: they move with it, and a new
// database must never start next to an old one's, or SQLite would replay it into the new file.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

// What opening an existing file found.
enum class Verdict {
  Valid,       // one of our profiles, ready to use
  NotProfile,  // readable, but not a profile of ours: set it aside
  Unreadable,  // out of reach (a folder, locked, no permission): leave it alone, it may be fine
};

// Codes that say the bytes are wrong, as opposed to the file being out of reach.
bool isDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string messageOf(sqlite3* db, int code) {
  return std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(code)) + " (code " +
         std::to_string(code) + ")";
}

int32_t clampToInt32(sqlite3_int64 value) {
  return static_cast<int32_t>(std::clamp<sqlite3_int64>(
      value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// True when something (file, folder, even a dangling link) is at `path`.
bool present(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Prepares `sql`, steps it once and hands the first row to `read`. Returns SQLITE_OK, SQLITE_DONE
// when there was no row, or the failure's code with `reason` set.
template <typename Read>
int queryFirstRow(sqlite3* db, const char* sql, std::string& reason, Read&& read) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) {
    read(statement);
    rc = SQLITE_OK;
  } else if (rc != SQLITE_DONE) {
    reason = messageOf(db, rc);
  }
  sqlite3_finalize(statement);
  return rc;
}

// Decides whether `db`, opened on an existing file, is one of our profiles; `reason` says why not.
Verdict inspect(sqlite3* db, std::string& reason) {
  const auto failed = [&reason](int rc) {
    if (rc == SQLITE_DONE) reason = "a check gave no answer";
    return isDamage(rc) ? Verdict::NotProfile : Verdict::Unreadable;
  };
  const auto readInt = [](sqlite3_int64& out) {
    return [&out](sqlite3_stmt* s) { out = sqlite3_column_int64(s, 0); };
  };

  // The first read of the header: a file that is not SQLite at all fails here.
  sqlite3_int64 applicationId = 0;
  int rc = queryFirstRow(db, "PRAGMA application_id", reason, readInt(applicationId));
  if (rc != SQLITE_OK) return failed(rc);
  if (applicationId != SqlitePreferenceStore::kApplicationId) {
    reason = "application id " + std::to_string(applicationId) + " is not the game's";
    return Verdict::NotProfile;
  }

  sqlite3_int64 version = 0;
  rc = queryFirstRow(db, "PRAGMA user_version", reason, readInt(version));
  if (rc != SQLITE_OK) return failed(rc);
  if (version != SqlitePreferenceStore::kSchemaVersion) {
    reason = "layout version " + std::to_string(version) + " is not " +
             std::to_string(SqlitePreferenceStore::kSchemaVersion);
    return Verdict::NotProfile;
  }

  sqlite3_int64 layoutMatches = 0;
  rc = queryFirstRow(db, kLayoutSql, reason, readInt(layoutMatches));
  if (rc != SQLITE_OK) return failed(rc);
  if (layoutMatches != 1) {
    reason = "no profile table of the expected layout";
    return Verdict::NotProfile;
  }

  // A file cut short or damaged inside still has a good header; this reads every page.
  std::string check;
  rc = queryFirstRow(db, "PRAGMA quick_check", reason, [&check](sqlite3_stmt* s) {
    const unsigned char* text = sqlite3_column_text(s, 0);
    check = text ? reinterpret_cast<const char*>(text) : "";
  });
  if (rc != SQLITE_OK) return failed(rc);
  if (check != "ok") {
    // The report can run to many lines; the start of it is enough for the log.
    std::replace(check.begin(), check.end(), '\n', ' ');
    constexpr std::size_t kShownReportLength = 200;
    if (check.size() > kShownReportLength) check = check.substr(0, kShownReportLength) + "...";
    reason = "damaged: " + check;
    return Verdict::NotProfile;
  }
  return Verdict::Valid;
}

// The first `<path>.corrupt-<n>`, from n = 1, with nothing at that name nor at its side names.
std::string firstFreeAsideName(const std::string& path) {
  for (int n = 1;; ++n) {
    const std::string candidate = path + ".corrupt-" + std::to_string(n);
    bool taken = present(candidate);
    for (const char* suffix : kSideSuffixes) taken = taken || present(candidate + suffix);
    if (!taken) return candidate;
  }
}

// Renames the database at `path` (if any) and its side files to the first free
// `<path>.corrupt-<n>` name, so nothing is deleted. False, logged, if a rename fails.
bool moveAside(const std::string& path, const std::string& reason) {
  const std::string aside = firstFreeAsideName(path);
  // The database first: if a side file then fails to move, the new profile is not started.
  const std::string suffixes[] = {"", kSideSuffixes[0], kSideSuffixes[1], kSideSuffixes[2]};
  for (const std::string& suffix : suffixes) {
    if (!present(path + suffix)) continue;
    std::error_code ec;
    fs::rename(path + suffix, aside + suffix, ec);
    if (ec) {
      log::error("profile " + path + ": cannot move " + path + suffix + " aside to " + aside +
                 suffix + ": " + ec.message());
      return false;
    }
  }
  log::warning("profile " + path + " is not a valid profile (" + reason + "); set it aside as " +
               aside + " and started a fresh one");
  return true;
}

// Opens the existing file at `path` and keeps the connection only if it is one of our profiles.
// `verdict` tells what was found; `reason` why it was not valid.
sqlite3* openExisting(const std::string& path, Verdict& verdict, std::string& reason) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    verdict = isDamage(rc) ? Verdict::NotProfile : Verdict::Unreadable;
    reason = messageOf(db, rc);
  } else {
    sqlite3_busy_timeout(db, SqlitePreferenceStore::kBusyTimeoutMs);
    // Closing the last connection normally folds the -wal file into the database and deletes
    // it. A file that turns out not to be ours must be set aside exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    verdict = inspect(db, reason);
  }
  if (verdict == Verdict::Valid) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return db;
  }
  sqlite3_close(db);
  return nullptr;
}

// Creates a new, empty profile at `path`, where nothing is. Null, logged, on failure.
sqlite3* createFresh(const std::string& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, SqlitePreferenceStore::kBusyTimeoutMs);
    // One transaction, so a crash part-way leaves a file without our id (set aside next time)
    // rather than one that looks valid but is not. Pragmas take no parameters; these numbers
    // are our own constants.
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "PRAGMA application_id = " + std::to_string(SqlitePreferenceStore::kApplicationId) + ";"
        "PRAGMA user_version = " + std::to_string(SqlitePreferenceStore::kSchemaVersion) + ";"
        "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"
        " WITHOUT ROWID;"
        "COMMIT;";
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) return db;
  log::error("profile " + path + ": cannot create a profile: " + messageOf(db, rc));
  sqlite3_close(db);  // rolls back whatever part of the transaction ran
  return nullptr;
}

// A connection to a valid profile at `path`: the existing one, or a fresh one after setting
// aside whatever was there. Null, logged, if none can be had.
sqlite3* connect(const std::string& path) {
  if (path.empty()) {
    log::error("profile: no path given");
    return nullptr;
  }
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) {
      log::error("profile " + path + ": cannot create the folder " + parent.string() + ": " +
                 ec.message());
      return nullptr;
    }
  }

  if (present(path)) {
    bool sideFileWasThere[std::size(kSideSuffixes)] = {};
    for (std::size_t i = 0; i < std::size(kSideSuffixes); ++i) {
      sideFileWasThere[i] = present(path + kSideSuffixes[i]);
    }
    Verdict verdict = Verdict::Unreadable;
    std::string reason;
    if (sqlite3* db = openExisting(path, verdict, reason)) return db;
    if (verdict == Verdict::Unreadable) {
      log::error("profile " + path + ": cannot read it, leaving it as it is: " + reason);
      return nullptr;
    }
    // Looking into a WAL database makes SQLite create its -wal and -shm files. Ones that were
    // not there before hold nothing (we only read), so they go rather than move aside.
    for (std::size_t i = 0; i < std::size(kSideSuffixes); ++i) {
      std::error_code ec;
      if (!sideFileWasThere[i]) fs::remove(path + kSideSuffixes[i], ec);
    }
    if (!moveAside(path, reason)) return nullptr;
  } else {
    bool orphans = false;
    for (const char* suffix : kSideSuffixes) orphans = orphans || present(path + suffix);
    if (orphans && !moveAside(path, "side files without their database")) return nullptr;
  }
  return createFresh(path);
}

// Sets this connection's modes. WAL lets a set commit with one append to the log;
// synchronous=NORMAL skips the flush to disk per commit, which a killed process does not need.
void configure(sqlite3* db, const std::string& path) {
  std::string mode;
  std::string reason;
  const int rc = queryFirstRow(db, "PRAGMA journal_mode = WAL", reason, [&mode](sqlite3_stmt* s) {
    const unsigned char* text = sqlite3_column_text(s, 0);
    mode = text ? reinterpret_cast<const char*>(text) : "";
  });
  if (rc != SQLITE_OK) {
    log::warning("profile " + path + ": cannot switch to WAL mode: " + reason);
  } else if (mode != "wal") {
    log::warning("profile " + path + ": stays in journal mode '" + mode + "' instead of WAL");
  }
  char* error = nullptr;
  if (sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, &error) != SQLITE_OK) {
    log::warning("profile " + path + ": cannot set synchronous=NORMAL: " +
                 std::string(error ? error : "unknown error"));
  }
  sqlite3_free(error);
  if (sqlite3_db_readonly(db, "main") == 1) {
    log::warning("profile " + path + " is read-only; changes will not be kept");
  }
}

// Binds `key` as parameter 1. The text is not copied, so the statement must be reset before the
// caller's key goes away (every method resets before returning). An empty view may have a null
// data pointer, which SQLite would bind as NULL, not as the empty key.
int bindKey(sqlite3_stmt* statement, std::string_view key) {
  static constexpr char kEmpty[] = "";
  return sqlite3_bind_text64(statement, 1, key.empty() ? kEmpty : key.data(), key.size(),
                             SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const std::string& path) {
  sqlite3* const db = connect(path);
  if (!db) return nullptr;
  configure(db, path);

  const char* const sources[] = {kGetSql, kHasSql, kSetSql, kDeleteSql};
  sqlite3_stmt* statements[std::size(sources)] = {};
  for (std::size_t i = 0; i < std::size(sources); ++i) {
    const int rc = sqlite3_prepare_v3(db, sources[i], -1, SQLITE_PREPARE_PERSISTENT,
                                      &statements[i], nullptr);
    if (rc != SQLITE_OK) {
      log::error("profile " + path + ": cannot prepare its statements: " + messageOf(db, rc));
      for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
      sqlite3_close(db);
      return nullptr;
    }
  }
  return std::unique_ptr<SqlitePreferenceStore>(new SqlitePreferenceStore(
      path, db, statements[0], statements[1], statements[2], statements[3]));
}

SqlitePreferenceStore::SqlitePreferenceStore(std::string path, sqlite3* db, sqlite3_stmt* get,
                                             sqlite3_stmt* has, sqlite3_stmt* set,
                                             sqlite3_stmt* erase)
    : path_(std::move(path)),
      db_(db),
      getStatement_(get),
      hasStatement_(has),
      setStatement_(set),
      deleteStatement_(erase) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  for (sqlite3_stmt* s : {getStatement_, hasStatement_, setStatement_, deleteStatement_}) {
    sqlite3_finalize(s);
  }
  // Closing the last connection folds the WAL back into the database file.
  const int rc = sqlite3_close(db_);
  if (rc != SQLITE_OK) log::error("profile " + path_ + ": cannot close: " + messageOf(db_, rc));
}

int32_t SqlitePreferenceStore::getInt(std::string_view key, int32_t fallback) const {
  int32_t result = fallback;
  int rc = bindKey(getStatement_, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(getStatement_);
  if (rc == SQLITE_ROW) {
    result = clampToInt32(sqlite3_column_int64(getStatement_, 0));
  } else if (rc != SQLITE_DONE) {
    logFailure("read", key, rc);
  }
  // Resetting also ends the read transaction, so the WAL can be folded back in.
  sqlite3_reset(getStatement_);
  return result;
}

void SqlitePreferenceStore::setInt(std::string_view key, int32_t value) {
  int rc = bindKey(setStatement_, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(setStatement_, 2, value);
  // Outside a transaction the statement commits on its own before step returns.
  if (rc == SQLITE_OK) rc = sqlite3_step(setStatement_);
  if (rc != SQLITE_DONE) logFailure("save", key, rc);
  sqlite3_reset(setStatement_);
}

bool SqlitePreferenceStore::hasKey(std::string_view key) const {
  int rc = bindKey(hasStatement_, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(hasStatement_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) logFailure("look up", key, rc);
  sqlite3_reset(hasStatement_);
  return rc == SQLITE_ROW;
}

void SqlitePreferenceStore::deleteKey(std::string_view key) {
  int rc = bindKey(deleteStatement_, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(deleteStatement_);
  if (rc != SQLITE_DONE) logFailure("delete", key, rc);
  sqlite3_reset(deleteStatement_);
}

void SqlitePreferenceStore::logFailure(std::string_view what, std::string_view key,
                                       int code) const {
  // A key can be any length; the start of it is enough to find the caller.
  constexpr std::size_t kShownKeyLength = 80;
  std::string shown(key.substr(0, kShownKeyLength));
  if (key.size() > kShownKeyLength) shown += "...";
  log::error("profile " + path_ + ": cannot " + std::string(what) + " '" + shown +
             "': " + messageOf(db_, code));
}

std::unique_ptr<PreferenceStore> openProfile(const std::string& path) {
  return SqlitePreferenceStore::open(path);
}

}  // namespace engine
