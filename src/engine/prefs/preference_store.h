// PreferenceStore: the saved profile. 32-bit integer values under string keys.
// A missing key reads as the default given (0 unless told).
//
// Writes that belong together go in one transaction: every set, delete and raise made inside
// `transaction` is kept together or not at all, so a crash or a full disk can never keep half of
// them. Outside a transaction each write stands alone. Reads always see every write made so far
// in this run, saved or not.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  virtual int32_t getInt(std::string_view key, int32_t fallback = 0) const = 0;
  virtual void setInt(std::string_view key, int32_t value) = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  virtual void deleteKey(std::string_view key) = 0;

  // Adds `by` to the value under `key` (absent: 0) as one step of the store, and returns the
  // value kept. The sum saturates at the int32 limits instead of wrapping around.
  virtual int32_t raiseInt(std::string_view key, int64_t by) = 0;

  // Runs `writes`, whose sets, deletes and raises are saved together in one commit when it
  // returns. A failure to save leaves every earlier saved value intact. If `writes` throws, its
  // changes are undone (also in memory) and the exception goes on. A transaction begun inside
  // another joins it.
  //
  //   store.transaction([&] {
  //     store.raiseInt("PlayerMoney", -price);
  //     store.setInt(itemKey, 1);
  //   });
  void transaction(const std::function<void()>& writes);

  // value + by, kept within the int32 range.
  static int32_t saturatedSum(int32_t value, int64_t by);

 protected:
  // The backend's side of `transaction`, called only for the outermost one.
  virtual void beginTransaction() = 0;
  virtual void commitTransaction() = 0;
  virtual void rollbackTransaction() = 0;

 private:
  int transactionDepth_ = 0;
};

// Kept in memory only; for tests and for runs that must not touch the player's profile.
class MemoryPreferenceStore final : public PreferenceStore {
 public:
  int32_t getInt(std::string_view key, int32_t fallback = 0) const override;
  void setInt(std::string_view key, int32_t value) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;
  int32_t raiseInt(std::string_view key, int64_t by) override;

 protected:
  void beginTransaction() override;
  void commitTransaction() override;
  void rollbackTransaction() override;

 private:
  using Values = std::map<std::string, int32_t, std::less<>>;
  Values values_;
  Values beforeTransaction_;
};

// Opens (or creates) the profile database at `path`. A file that is not a valid profile is
// moved aside next to itself (same name plus ".corrupt-<n>") with a logged warning, and a fresh
// profile starts. Returns null when no profile can be had at `path`: the path is not a regular
// file (a device, a pipe, a folder, a link to one of these or to nothing), another running game
// holds the profile, or it cannot be read or created. The reason, one line, goes to `whyNot`
// when given, else to the log as an error.
// Linked in from the backend (prefs/sqlite).
std::unique_ptr<PreferenceStore> openProfile(const std::string& path, std::string* whyNot = nullptr);

}  // namespace engine
