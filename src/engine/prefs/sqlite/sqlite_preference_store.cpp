#include "engine/prefs/sqlite/sqlite_preference_store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/files_written.h"
#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The statements below name the table directly; keep them in step with the constant.
static_assert(std::string_view(SqlitePreferenceStore::kTableName) == "profile");

constexpr const char* kSetSql =
    "INSERT INTO profile (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM profile WHERE key = ?1";
// The old value is clamped first, as reading does, so that a hand-edited value beyond the int32
// range raises exactly as the store's memory does. ?2 is already within +-2^32.
constexpr const char* kRaiseSql =
    "INSERT INTO profile (key, value) VALUES (?1, max(-2147483648, min(2147483647, ?2))) "
    "ON CONFLICT (key) DO UPDATE SET value = "
    "max(-2147483648, min(2147483647, max(-2147483648, min(2147483647, value)) + ?2))";
constexpr const char* kLoadSql = "SELECT key, value FROM profile";

// The one statement that makes the profile table; a profile's schema holds exactly this.
constexpr const char* kCreateTableSql =
    "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";

// 1 when the schema holds nothing but our table, made by our statement, else 0.
constexpr const char* kOnlyOurTableSql =
    "SELECT count(*) = 1 AND coalesce(sum(type = 'table' AND name = 'profile' AND sql = ?1), 0) = 1"
    " FROM sqlite_schema";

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
  Unreadable,  // out of reach (no permission, an I/O error): leave it alone, it may be fine
  InUse,       // another store holds it: leave it alone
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
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) return Verdict::InUse;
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

  // Anything else in the schema was not made by the game: a trigger could make every save fail
  // or grow the file without end, an index or a view could hide the values.
  sqlite3_int64 onlyOurTable = 0;
  {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, kOnlyOurTableSql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(statement, 1, kCreateTableSql, -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      onlyOurTable = sqlite3_column_int64(statement, 0);
      rc = SQLITE_OK;
    } else {
      reason = messageOf(db, rc);
    }
    sqlite3_finalize(statement);
  }
  if (rc != SQLITE_OK) return failed(rc);
  if (onlyOurTable != 1) {
    reason = "its schema holds objects the game never creates";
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

// The name SQLite opens a profile by, and the file layer that reads that name.
struct SqliteName {
  std::string name;
  const char* vfs = nullptr;  // null: SQLite's default
};

// SQLite's file layer refuses a full path of more than 512 bytes, well inside what the system
// allows. A profile deeper than that is given to SQLite through a short name for its folder:
// "/proc/self/fd/<n>/<file>", where n is a handle on the folder the store keeps open (where
// the system has such names; elsewhere SQLite refuses the long path, in one line).
// Full paths longer than this take the short name (the room left is for the side files'
// suffixes).
constexpr std::size_t kLongestPlainPath = 480;

#if defined(__linux__)
constexpr const char* kFolderHandlePrefix = "/proc/self/fd/";

sqlite3_vfs* gPlainVfs = nullptr;
sqlite3_vfs gShortNameVfs{};

// As the default layer's, except that a short name through a folder handle stays as it is: the
// default would follow the handle's link and spell out the long path again.
int shortNameFullPathname(sqlite3_vfs*, const char* name, int outSize, char* out) {
  if (std::strncmp(name, kFolderHandlePrefix, std::strlen(kFolderHandlePrefix)) == 0) {
    const std::size_t length = std::strlen(name);
    if (length + 1 > static_cast<std::size_t>(outSize)) return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
  }
  return gPlainVfs->xFullPathname(gPlainVfs, name, outSize, out);
}

// The layer for short names: SQLite's default one as it stands when first asked for, with
// shortNameFullPathname. Registered once, never as the default.
const char* shortNameVfs() {
  static const char* const name = [] {
    gPlainVfs = sqlite3_vfs_find(nullptr);
    gShortNameVfs = *gPlainVfs;
    gShortNameVfs.zName = "carrom-short-names";
    gShortNameVfs.pNext = nullptr;
    gShortNameVfs.xFullPathname = shortNameFullPathname;
    sqlite3_vfs_register(&gShortNameVfs, 0);
    return gShortNameVfs.zName;
  }();
  return name;
}
#endif

// The name to give SQLite for the profile at `path`: the path itself, or for a long one a short
// name through a handle on its folder, which goes to `folderFd` (the caller closes it once
// SQLite has let go of the files).
SqliteName sqliteNameOf(const std::string& path, int& folderFd) {
  folderFd = -1;
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec || absolute.native().size() <= kLongestPlainPath) return {path};
#if defined(__linux__)
  folderFd = ::open(absolute.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return {path};
  return {kFolderHandlePrefix + std::to_string(folderFd) + "/" + absolute.filename().string(), shortNameVfs()};
#else
  return {path};
#endif
}

// Settings every connection gets before it reads anything. Exclusive locking: the first read
// takes the file for this connection until it closes, so no other game can write under us,
// nothing ever waits for a lock, and the WAL index lives in memory (no -shm file, which a full
// disk could refuse). Triggers and views are off, so whatever a foreign schema holds never runs.
void prepareConnection(sqlite3* db) {
  sqlite3_busy_timeout(db, 0);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
}

// Opens the existing file named `name` and keeps the connection only if it is one of our profiles.
// `verdict` tells what was found; `reason` why it was not valid.
sqlite3* openExisting(const SqliteName& name, Verdict& verdict, std::string& reason) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.name.c_str(), &db, SQLITE_OPEN_READWRITE, name.vfs);
  if (rc != SQLITE_OK) {
    verdict = isDamage(rc) ? Verdict::NotProfile : Verdict::Unreadable;
    reason = messageOf(db, rc);
  } else {
    prepareConnection(db);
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

// Creates a new, empty profile at `path` (SQLite's `name` for it), where nothing is. Null, with `reason`, on failure;
// then nothing is left at `path`.
sqlite3* createFresh(const std::string& path, const SqliteName& name, std::string& reason) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(name.name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, name.vfs);
  if (rc == SQLITE_OK) {
    prepareConnection(db);
    // One transaction, so a crash part-way leaves a file without our id (set aside next time)
    // rather than one that looks valid but is not. Pragmas take no parameters; these numbers
    // are our own constants.
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "PRAGMA application_id = " + std::to_string(SqlitePreferenceStore::kApplicationId) + ";"
        "PRAGMA user_version = " + std::to_string(SqlitePreferenceStore::kSchemaVersion) + ";" +
        kCreateTableSql + ";"
        "COMMIT;";
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) return db;
  reason = "cannot create a profile: " + messageOf(db, rc);
  sqlite3_close(db);  // rolls back whatever part of the transaction ran
  // What the failed attempt left (an empty file on a full disk) would be set aside next time.
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal"}) fs::remove(path + suffix, ec);
  return nullptr;
}

// What a file type is called in a message.
const char* kindName(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Empty when `path` is absent or a regular file (itself or through links); else what it is.
std::string notRegular(const std::string& path) {
  struct stat link{};
  if (lstat(path.c_str(), &link) != 0) return errno == ENOENT ? "" : std::string("cannot be examined: ") + std::strerror(errno);
  if (S_ISREG(link.st_mode)) return "";
  if (!S_ISLNK(link.st_mode)) return std::string("is ") + kindName(link.st_mode);
  struct stat target{};
  if (stat(path.c_str(), &target) != 0) return "is a link to nothing";
  if (S_ISREG(target.st_mode)) return "";
  return std::string("is a link to ") + kindName(target.st_mode);
}

// Takes the profile's lock file for this process: -1 with `busy` set when another store holds it,
// -1 without it when no lock file can be made (a read-only folder, a full disk), in which case
// SQLite's own lock still keeps a second game out.
int takeLock(const std::string& path, bool& busy) {
  busy = false;
  const std::string lockPath = path + SqlitePreferenceStore::kLockSuffix;
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) {
    log::info("profile " + path + ": no lock file (" + std::strerror(errno) + ")");
    return -1;
  }
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    busy = errno == EWOULDBLOCK;
    if (!busy) log::info("profile " + path + ": cannot lock " + lockPath + ": " + std::strerror(errno));
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string inUseMessage(const std::string& path) {
  return "profile " + path + " is in use by another running game; close it first";
}

// True when this process may not write the file at `path` or make files in its folder: a
// profile there can be read but never saved.
bool writeProtected(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return access(path.c_str(), W_OK) != 0 || access(parent.empty() ? "." : parent.c_str(), W_OK) != 0;
}

// `path` as a SQLite file URI, so that query parameters can go with it.
std::string uriOf(const std::string& path) {
  std::error_code ec;
  const std::string absolute = fs::absolute(path, ec).string();
  std::string uri = "file://";
  for (const char c : ec ? path : absolute) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '%' || c == '?' || c == '#' || byte < 0x21 || byte >= 0x7f) {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri;
}

// Opens the profile at `path` (SQLite's `name` for it) for reading only, for a file or folder this process may not write:
// the player keeps what is saved and plays on. Null unless it is one of our profiles.
sqlite3* openReadOnly(const std::string& path, const SqliteName& name, std::string& reason) {
  // Reading a WAL database needs a log, which a read-only folder cannot get. With no log to
  // replay the file alone holds everything, and nobody can change it under us (read-only, and
  // locked): it is opened as unchanging. A log a killed run left is read as SQLite reads it.
  std::error_code ec;
  const auto walSize = fs::file_size(path + "-wal", ec);
  const bool noLog = ec || walSize == 0;
  const std::string uri = uriOf(name.name);
  for (const std::string& attempt : {uri + (noLog ? "?immutable=1" : "?mode=ro"), uri + "?immutable=1"}) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(attempt.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, name.vfs);
    if (rc == SQLITE_OK) {
      prepareConnection(db);
      if (inspect(db, reason) == Verdict::Valid) return db;
    } else {
      reason = messageOf(db, rc);
    }
    sqlite3_close(db);
    if (noLog) break;
  }
  return nullptr;
}

// A connection to a valid profile at `path`: the existing one, or a fresh one after setting
// aside whatever was there. Null, with `error`, if none can be had; then `notCreated` tells
// whether nothing was at `path` and only making the new file failed (a full disk, a folder
// that refuses new files), so that a later try may succeed. `lockFd` holds the lock: one
// already held on entry is kept whatever happens; with -1 on entry one is taken and, on
// failure, let go. `folderFd` gets the handle the connection's files are reached through, if
// any (see sqliteNameOf); closed on failure.
sqlite3* connect(const std::string& path, std::string& error, int& lockFd, bool& notCreated, int& folderFd) {
  notCreated = false;
  folderFd = -1;
  const bool lockHeld = lockFd >= 0;
  if (path.empty()) {
    error = "profile: no path given";
    return nullptr;
  }
  // Nothing is created, opened or moved until every name the profile uses is known to be a
  // regular file or nothing: a device, a pipe or a folder under that name belongs to someone
  // else, and renaming or replacing it could break it for every program on the machine.
  std::vector<std::string> names = {path, path + "-wal", path + "-shm", path + "-journal",
                                    path + SqlitePreferenceStore::kLockSuffix};
  // SQLite follows links to the file they name and keeps its side files next to that one, so a
  // profile reached through a link (itself or a folder on the way) has those looked at too.
  std::error_code resolveError;
  const fs::path resolved = fs::weakly_canonical(path, resolveError);
  if (!resolveError && resolved != fs::path(path)) {
    for (const char* suffix : kSideSuffixes) names.push_back(resolved.string() + suffix);
  }
  for (const std::string& name : names) {
    const std::string what = notRegular(name);
    if (!what.empty()) {
      error = "profile " + name + " " + what + ", not a profile file; leaving it as it is";
      return nullptr;
    }
  }
  // A profile refused leaves nothing behind: the folders made for it (deepest first) and the
  // lock file made for it go again.
  std::vector<fs::path> madeFolders;
  bool lockMade = false;
  const auto undoMade = [&] {
    std::error_code ec;
    if (lockMade) fs::remove(path + SqlitePreferenceStore::kLockSuffix, ec);
    for (auto folder = madeFolders.rbegin(); folder != madeFolders.rend(); ++folder) fs::remove(*folder, ec);
  };
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    for (fs::path folder = parent; !folder.empty() && !present(folder.string()); folder = folder.parent_path()) {
      madeFolders.insert(madeFolders.begin(), folder);
      if (folder == folder.parent_path()) break;
    }
    fs::create_directories(parent, ec);
    if (ec) {
      undoMade();
      error = "profile " + path + ": cannot create the folder " + parent.string() + ": " + ec.message();
      return nullptr;
    }
  }

  if (!lockHeld) {
    bool busy = false;
    lockMade = !present(path + SqlitePreferenceStore::kLockSuffix);
    lockFd = takeLock(path, busy);
    lockMade = lockMade && present(path + SqlitePreferenceStore::kLockSuffix);
    if (busy) {
      error = inUseMessage(path);
      return nullptr;
    }
  }
  const SqliteName name = sqliteNameOf(path, folderFd);
  const auto fail = [&](std::string message) -> sqlite3* {
    error = std::move(message);
    if (folderFd >= 0) ::close(folderFd);
    folderFd = -1;
    // A new profile that could not be made yet keeps its folders and lock for the next try.
    if (!lockHeld && !notCreated) undoMade();
    if (!lockHeld && lockFd >= 0) {
      ::close(lockFd);
      lockFd = -1;
    }
    return nullptr;
  };

  if (present(path)) {
    bool sideFileWasThere[std::size(kSideSuffixes)] = {};
    for (std::size_t i = 0; i < std::size(kSideSuffixes); ++i) {
      sideFileWasThere[i] = present(path + kSideSuffixes[i]);
    }
    Verdict verdict = Verdict::Unreadable;
    std::string reason;
    if (sqlite3* db = openExisting(name, verdict, reason)) return db;
    if (verdict == Verdict::InUse) return fail(inUseMessage(path));
    if (verdict == Verdict::Unreadable && writeProtected(path)) {
      // A profile the player may read but not write (a read-only file or folder) is still
      // theirs: it opens for reading, and this run's progress is kept in memory.
      std::string readOnlyReason;
      if (sqlite3* db = openReadOnly(path, name, readOnlyReason)) return db;
    }
    if (verdict == Verdict::Unreadable) {
      return fail("profile " + path + ": cannot read it, leaving it as it is: " + reason);
    }
    // Looking into a WAL database makes SQLite create its -wal file. One that was not there
    // before holds nothing (we only read), so it goes rather than moves aside.
    for (std::size_t i = 0; i < std::size(kSideSuffixes); ++i) {
      std::error_code ec;
      if (!sideFileWasThere[i]) fs::remove(path + kSideSuffixes[i], ec);
    }
    if (!moveAside(path, reason)) return fail("profile " + path + ": cannot set the damaged file aside");
  } else {
    bool orphans = false;
    for (const char* suffix : kSideSuffixes) orphans = orphans || present(path + suffix);
    if (orphans && !moveAside(path, "side files without their database")) {
      return fail("profile " + path + ": cannot set its stray side files aside");
    }
  }
  std::string reason;
  if (sqlite3* db = createFresh(path, name, reason)) return db;
  notCreated = !present(path);
  return fail(notCreated ? reason : "profile " + path + ": " + reason);
}

// How long the log may grow in one run before a save folds it into the file. Folding flushes
// the file to disk, which can take tens of milliseconds: too long for a frame. So it happens
// when the profile opens and closes, and in the frame loop only after this many pages (about
// 8 MB, hundreds of matches in one sitting).
constexpr int kFoldAfterFrames = 2048;

int foldLongLog(void*, sqlite3* db, const char* schema, int frames) {
  if (frames >= kFoldAfterFrames) sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  return SQLITE_OK;
}

// Sets this connection's modes. WAL lets a set commit with one append to the log;
// synchronous=NORMAL skips the flush to disk per commit, which a killed process does not need.
void configure(sqlite3* db, const std::string& path) {
  if (sqlite3_db_readonly(db, "main") == 1) {
    // Nothing can be written: the file stays in whatever mode it has, and saves are not tried.
    log::warning("profile " + path + " is read-only; this run's progress is kept in memory and not saved");
    return;
  }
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
  // Replaces SQLite's own folding every 1000 pages. What a killed run left in the log is folded
  // in now, at start-up; a full disk just leaves it for later.
  sqlite3_wal_hook(db, foldLongLog, nullptr);
  sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

// Every entry of the profile, values clamped to int32 as reading promises. False on failure.
bool loadValues(sqlite3* db, std::map<std::string, int32_t, std::less<>>& values, std::string& reason) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, kLoadSql, -1, &statement, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    const int bytes = sqlite3_column_bytes(statement, 0);
    values.insert_or_assign(std::string(text ? text : "", static_cast<std::size_t>(bytes)),
                            clampToInt32(sqlite3_column_int64(statement, 1)));
    rc = SQLITE_OK;
  }
  if (rc != SQLITE_DONE) reason = messageOf(db, rc);
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE;
}

// Binds `key` as parameter 1. The text is not copied, so the statement must be reset before the
// caller's key goes away. An empty view may have a null data pointer, which SQLite would bind as
// NULL, not as the empty key.
int bindKey(sqlite3_stmt* statement, std::string_view key) {
  static constexpr char kEmpty[] = "";
  return sqlite3_bind_text64(statement, 1, key.empty() ? kEmpty : key.data(), key.size(),
                             SQLITE_STATIC, SQLITE_UTF8);
}

// Steps a bound write statement once and resets it; SQLITE_OK or the failure's code.
int runWrite(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A raise's step clamped so that the database's 64-bit sum can never overflow.
int64_t clampStep(int64_t by) {
  constexpr int64_t kSpan = int64_t{1} << 32;
  return std::clamp<int64_t>(by, -kSpan, kSpan);
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::open(const std::string& path,
                                                                   std::string* whyNot) {
  const auto refuse = [&](const std::string& message) -> std::unique_ptr<SqlitePreferenceStore> {
    if (whyNot) {
      *whyNot = message;
    } else {
      log::error(message);
    }
    // A refused open may still have set a damaged file aside.
    filesWritten();
    return nullptr;
  };
  std::string error;
  int lockFd = -1;
  bool notCreated = false;
  int folderFd = -1;
  sqlite3* const db = connect(path, error, lockFd, notCreated, folderFd);
  if (!db) {
    if (!notCreated) return refuse(error);
    // A new profile the disk had no room for: the game plays on, and the file is made by the
    // first save that succeeds, with every change of the run until then.
    auto store = std::unique_ptr<SqlitePreferenceStore>(new SqlitePreferenceStore(path, nullptr, {}, lockFd, -1));
    store->savingFails_ = true;
    log::warning("profile " + path + ": progress cannot be saved (" + error +
                 "); it is kept for this run and saved as soon as the disk allows");
    return store;
  }
  configure(db, path);

  Values values;
  std::string reason;
  if (!loadValues(db, values, reason)) {
    sqlite3_close(db);
    if (folderFd >= 0) ::close(folderFd);
    if (lockFd >= 0) ::close(lockFd);
    return refuse("profile " + path + ": cannot read it, leaving it as it is: " + reason);
  }
  auto store = std::unique_ptr<SqlitePreferenceStore>(
      new SqlitePreferenceStore(path, db, std::move(values), lockFd, folderFd));
  if (!store->prepared_) {
    const std::string message =
        "profile " + path + ": cannot prepare its statements: " + messageOf(db, sqlite3_errcode(db));
    store.reset();
    return refuse(message);
  }
  filesWritten();
  return store;
}

SqlitePreferenceStore::SqlitePreferenceStore(std::string path, sqlite3* db, Values values, int lockFd,
                                             int folderFd)
    : path_(std::move(path)), db_(db), lockFd_(lockFd), folderFd_(folderFd), values_(std::move(values)) {
  if (db_) prepare();
  // A read-only profile said so when it opened; its saves are never tried.
  readOnly_ = db_ && sqlite3_db_readonly(db_, "main") == 1;
}

void SqlitePreferenceStore::prepare() {
  sqlite3_stmt** const targets[] = {&setStatement_, &deleteStatement_, &raiseStatement_};
  const char* const sources[] = {kSetSql, kDeleteSql, kRaiseSql};
  prepared_ = true;
  for (std::size_t i = 0; i < std::size(sources); ++i) {
    if (sqlite3_prepare_v3(db_, sources[i], -1, SQLITE_PREPARE_PERSISTENT, targets[i], nullptr) != SQLITE_OK) {
      prepared_ = false;
    }
  }
}

bool SqlitePreferenceStore::makeFile(std::string& reason) {
  if (db_) return prepared_;
  bool notCreated = false;
  sqlite3* const db = connect(path_, reason, lockFd_, notCreated, folderFd_);
  if (!db) return false;
  configure(db, path_);
  // The file is new (or, had another game made it meanwhile, its values give way to this
  // run's, which every queued change replays).
  db_ = db;
  prepare();
  if (!prepared_) reason = "cannot prepare its statements: " + messageOf(db_, sqlite3_errcode(db_));
  return prepared_;
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  // A last try for changes the disk refused until now.
  if (!readOnly_) saveQueued();
  if (!unsaved_.empty() && !readOnly_) {
    log::error("profile " + path_ + ": " + std::to_string(unsaved_.size()) +
               " changes of this run could not be saved");
  }
  for (sqlite3_stmt* s : {setStatement_, deleteStatement_, raiseStatement_}) sqlite3_finalize(s);
  // Closing the connection folds the WAL back into the database file.
  if (db_) {
    const int rc = sqlite3_close(db_);
    if (rc != SQLITE_OK) log::error("profile " + path_ + ": cannot close: " + messageOf(db_, rc));
  }
  if (folderFd_ >= 0) ::close(folderFd_);
  // Only now that SQLite has let go of the file may the next game take it.
  if (lockFd_ >= 0) ::close(lockFd_);
  filesWritten();
}

int32_t SqlitePreferenceStore::getInt(std::string_view key, int32_t fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool SqlitePreferenceStore::hasKey(std::string_view key) const { return values_.contains(key); }

void SqlitePreferenceStore::setInt(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), value);
  record({Change::Kind::Set, std::string(key), value});
}

void SqlitePreferenceStore::deleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  record({Change::Kind::Delete, std::string(key), 0});
}

int32_t SqlitePreferenceStore::raiseInt(std::string_view key, int64_t by) {
  const int64_t step = clampStep(by);
  const int32_t value = saturatedSum(getInt(key, 0), step);
  values_.insert_or_assign(std::string(key), value);
  record({Change::Kind::Raise, std::string(key), step});
  return value;
}

void SqlitePreferenceStore::beginTransaction() {
  inTransaction_ = true;
  transactionStart_ = unsaved_.size();
  beforeTransaction_ = values_;
}

void SqlitePreferenceStore::commitTransaction() {
  inTransaction_ = false;
  beforeTransaction_.clear();
  saveQueued();
}

void SqlitePreferenceStore::rollbackTransaction() {
  inTransaction_ = false;
  values_ = std::move(beforeTransaction_);
  beforeTransaction_.clear();
  unsaved_.resize(transactionStart_);
}

void SqlitePreferenceStore::record(Change change) {
  // A set or delete makes earlier queued changes of its key moot; only those of the current
  // transaction may go, so that a rollback still finds the ones before it.
  if (change.kind != Change::Kind::Raise) {
    const auto from = unsaved_.begin() + static_cast<std::ptrdiff_t>(inTransaction_ ? transactionStart_ : 0);
    unsaved_.erase(std::remove_if(from, unsaved_.end(), [&](const Change& c) { return c.key == change.key; }),
                   unsaved_.end());
  }
  unsaved_.push_back(std::move(change));
  if (!inTransaction_) saveQueued();
}

void SqlitePreferenceStore::saveQueued() {
  if (unsaved_.empty() || readOnly_) return;
  std::string reason;
  if (makeFile(reason) && writeQueued(reason)) {
    unsaved_.clear();
    filesWritten();
    if (savingFails_) {
      savingFails_ = false;
      log::warning("profile " + path_ + ": saving works again; everything is saved");
    }
    return;
  }
  if (!savingFails_) {
    savingFails_ = true;
    log::warning("profile " + path_ + ": progress cannot be saved (" + reason +
                 "); it is kept for this run and saved as soon as the disk allows");
  }
}

bool SqlitePreferenceStore::writeQueued(std::string& reason) {
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (std::size_t i = 0; rc == SQLITE_OK && i < unsaved_.size(); ++i) {
    const Change& change = unsaved_[i];
    sqlite3_stmt* statement = change.kind == Change::Kind::Set      ? setStatement_
                              : change.kind == Change::Kind::Delete ? deleteStatement_
                                                                    : raiseStatement_;
    rc = bindKey(statement, change.key);
    if (rc == SQLITE_OK && change.kind != Change::Kind::Delete) {
      rc = sqlite3_bind_int64(statement, 2, change.amount);
    }
    rc = rc == SQLITE_OK ? runWrite(statement) : rc;
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  reason = messageOf(db_, rc);
  // A failed commit may already have rolled back; a failed step has not.
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

std::unique_ptr<PreferenceStore> openProfile(const std::string& path, std::string* whyNot) {
  return SqlitePreferenceStore::open(path, whyNot);
}

}  // namespace engine
