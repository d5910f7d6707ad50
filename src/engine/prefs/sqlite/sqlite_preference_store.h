// SqlitePreferenceStore: the saved profile as a SQLite database file.
//
// The file is in WAL mode with synchronous=NORMAL and holds one table of (key TEXT PRIMARY KEY,
// value INTEGER). Every write outside a transaction, and every transaction, is one commit: once
// it returns, the change survives the game being killed. (With synchronous=NORMAL a power cut
// may roll back the last few changes, never leave a broken file.) The database carries our
// application_id and a user_version, and holds nothing but the profile table, so a file that
// is not ours is recognised on open.
//
// One running game at a time: the store holds an exclusive lock on the profile (a lock file
// next to it and SQLite's own exclusive locking) for as long as it is open. A second store on
// the same file, in this process or another, is refused at once. Nobody else can write to the
// file while it is open, so the store keeps every value in memory: reads never touch the disk
// and never fail, and a write never waits for anyone.
//
// A save appends to the log and does not flush to disk; the log is folded into the file (which
// flushes) when the profile opens and closes, and during a run only once it is long, so a save
// in the frame loop takes tens of microseconds.
//
// Every change that reaches the file (each commit, the open, which folds what a killed run left
// in the log and may set a damaged file aside, and the close) is announced through
// engine::filesWritten, so a platform that keeps files in memory (the browser) writes them on.
//
// A save that fails (a full disk) keeps the changes in memory, warns once, and saves them, all
// together in one commit, with the next write that succeeds or when the store closes. Nothing
// already saved is lost. Nothing throws. The same holds for a new profile whose file the disk
// had no room for: the store opens without a file, and the first save that succeeds makes it.
//
// A profile the player may read but not write (a read-only file or folder) opens for reading:
// it warns once, and this run's changes are kept in memory only.
//
// Not thread-safe: use a store from one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePreferenceStore final : public PreferenceStore {
 public:
  // Stored in the database header to tell our profiles from other SQLite files ("CRRM").
  static constexpr int32_t kApplicationId = 0x4352524D;
  // Layout of the profile table. A file with any other version is not read as a profile.
  static constexpr int32_t kSchemaVersion = 1;
  // The one table, with columns `key` and `value`.
  static constexpr const char* kTableName = "profile";
  // Suffix of the lock file kept next to the profile (it holds nothing; it is never deleted).
  static constexpr const char* kLockSuffix = ".lock";

  // Opens the profile at `path`, creating it (and its parent folders) if there is none.
  // A file that is not a valid profile — not a database, damaged, a database of another layout
  // or application, or one holding anything the game never creates (a trigger, a view, an
  // index, another table) — is renamed to `<path>.corrupt-<n>` (the first free n from 1, its
  // -wal, -shm and -journal files along with it) with a logged warning, and a fresh profile
  // starts. An empty file counts as not a profile. Side files lying there without their
  // database are set aside the same way, so the new database never replays them.
  //
  // Only regular files are ever opened, renamed or set aside. Returns null, leaving everything
  // as it was, when the path or one of its side files is anything else (a device, a pipe, a
  // folder, a link to one of these or to nothing), when another store holds the profile, when
  // its folder cannot be made, or when it cannot be read. Where nothing was and only making
  // the new file failed, a store without a file is returned (see above). The reason, one line, goes to `whyNot` when given,
  // else to the log as an error.
  static std::unique_ptr<SqlitePreferenceStore> open(const std::string& path,
                                                     std::string* whyNot = nullptr);

  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  // A stored integer outside the int32 range (the file edited by hand) reads clamped to it.
  int32_t getInt(std::string_view key, int32_t fallback = 0) const override;
  void setInt(std::string_view key, int32_t value) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;
  // Saved as one statement that adds in the database (saturating there as here).
  int32_t raiseInt(std::string_view key, int64_t by) override;

  // True when every change of this run is on disk; false while some wait for the disk.
  bool allSaved() const { return unsaved_.empty(); }

  // The file this store was opened on.
  const std::string& path() const { return path_; }

 protected:
  void beginTransaction() override;
  void commitTransaction() override;
  void rollbackTransaction() override;

 private:
  using Values = std::map<std::string, int32_t, std::less<>>;

  // One write not yet on disk, replayed in order by the next save.
  struct Change {
    enum class Kind { Set, Delete, Raise };
    Kind kind;
    std::string key;
    int64_t amount;  // the value set, or the step of a raise; unused by a delete
  };

  // Takes ownership of an open, validated connection and the lock, and prepares the statements.
  // A null `db`: the profile file could not be made yet, and the first save makes it.
  // `folderFd`: the handle on the profile's folder SQLite reaches a long path through, or -1.
  SqlitePreferenceStore(std::string path, sqlite3* db, Values values, int lockFd, int folderFd);

  // Prepares the write statements on db_; prepared_ says whether they all are.
  void prepare();
  // Makes the profile file if this store has none yet; true once there is one to write to,
  // else false with `reason` set.
  bool makeFile(std::string& reason);

  // Queues `change` (already made in memory) and saves, unless a transaction is open.
  void record(Change change);
  // Writes every queued change in one commit; on failure keeps them and warns the first time.
  void saveQueued();
  // One commit of every queued change; false with `reason` set if any step fails.
  bool writeQueued(std::string& reason);

  const std::string path_;
  sqlite3* db_;  // null until the file of a new profile is made
  sqlite3_stmt* setStatement_ = nullptr;
  sqlite3_stmt* deleteStatement_ = nullptr;
  sqlite3_stmt* raiseStatement_ = nullptr;
  int lockFd_;  // -1 when no lock file could be made (SQLite's own lock still holds)
  int folderFd_;  // open while SQLite reaches the files through it; -1 for a path short enough
  bool prepared_ = false;
  bool readOnly_ = false;  // the file may only be read: changes stay in memory

  Values values_;                  // what the game sees: every change of this run
  std::vector<Change> unsaved_;    // changes not yet on disk, oldest first
  bool inTransaction_ = false;
  std::size_t transactionStart_ = 0;  // unsaved_.size() when the transaction began
  Values beforeTransaction_;          // values_ when the transaction began, for a rollback
  bool savingFails_ = false;          // the last save failed (warned once)
};

}  // namespace engine
