// PreferenceStore: the saved profile. 32-bit integer values under string keys.
// A missing key reads as the default given (0 unless told). Every set is durable when it
// returns (the SQLite backend commits one transaction per set).
#pragma once

#include <cstdint>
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
};

// Kept in memory only; for tests and for runs that must not touch the player's profile.
class MemoryPreferenceStore final : public PreferenceStore {
 public:
  int32_t getInt(std::string_view key, int32_t fallback = 0) const override;
  void setInt(std::string_view key, int32_t value) override;
  bool hasKey(std::string_view key) const override;
  void deleteKey(std::string_view key) override;

 private:
  std::map<std::string, int32_t, std::less<>> values_;
};

// Opens (or creates) the profile database at `path`. A file that is not a valid profile is
// moved aside next to itself (same name plus ".corrupt-<n>") with a logged warning, and a fresh
// profile starts. Returns null only if no profile can be created at all (logged).
// Linked in from the backend (prefs/sqlite).
std::unique_ptr<PreferenceStore> openProfile(const std::string& path);

}  // namespace engine
