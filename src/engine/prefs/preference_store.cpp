#include "engine/prefs/preference_store.h"

namespace engine {

int32_t MemoryPreferenceStore::getInt(std::string_view key, int32_t fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void MemoryPreferenceStore::setInt(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), value);
}

bool MemoryPreferenceStore::hasKey(std::string_view key) const { return values_.contains(key); }

void MemoryPreferenceStore::deleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

}  // namespace engine
