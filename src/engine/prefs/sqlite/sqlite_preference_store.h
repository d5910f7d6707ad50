// SqlitePreferenceStore: the saved profile as a SQLite database file.
//
// The file is in WAL mode with synchronous=NORMAL and holds one table of (key TEXT PRIMARY KEY,
// value INTEGER). Every setInt and deleteKey is its own committed transaction: once it returns,
// the change survives the game being killed. (With synchronous=NORMAL a power cut may roll back
// the last few changes, never leave a broken file.) The database carries our application_id and
// a user_version, so a file that is not ours is recognised on open.
//
// Errors after opening (disk full, a file locked by someone else for longer than the busy
// timeout) are logged as errors: a failed get returns the fallback, a failed set or delete leaves
// the profile as it was. Nothing throws.
//
// Not thread-safe: the statements are shared, so use a store from one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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
  // How long a statement waits for another connection's lock before it fails.
  static constexpr int kBusyTimeoutMs = 3000;

  // Opens the profile at `path`, creating it (and its parent folders) if there is none.
  // A file that is not a valid profile — not a database, damaged, or a database of another
  // layout or application — is renamed to `<path>.corrupt-<n>` (the first free n from 1, its
  // -wal, -shm and -journal files along with it) with a logged warning, and a fresh profile
  // starts. An empty file counts as not a profile. Side files lying there without their
  // database are set aside the same way, so the new database never replays them.
  // A file that cannot be read at all (a folder, locked, no permission) is left alone.
  // Returns null, with a logged error, when no usable profile can be had at `path`.
  static std::unique_ptr<SqlitePreferenceStore> open(const std::string& path);

  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  // A stored integer outside the int32 range (the file edited by hand) reads clamped to it.
  int32_t getInt(std::string_view key, int32_t fallback = 0) const override;
  void setInt(std::string_view key, int32_t value) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;

  // The file this store was opened on.
  const std::string& path() const { return path_; }

 private:
  // Takes ownership of an open, validated connection and of its prepared statements.
  SqlitePreferenceStore(std::string path, sqlite3* db, sqlite3_stmt* get, sqlite3_stmt* has,
                        sqlite3_stmt* set, sqlite3_stmt* erase);

  // Logs a failed statement (`code` is what SQLite returned) with the connection's own message.
  void logFailure(std::string_view what, std::string_view key, int code) const;

  const std::string path_;
  sqlite3* const db_;
  // Prepared once, reset after every use. Stepping them does not change the store's
  // observable state, so the const getters may use them.
  sqlite3_stmt* const getStatement_;
  sqlite3_stmt* const hasStatement_;
  sqlite3_stmt* const setStatement_;
  sqlite3_stmt* const deleteStatement_;
};

}  // namespace engine
