/*
 * Runs a group of writes as one unit around a backend's begin, commit and rollback hooks, and
 * supplies those hooks for a store held in a map. That store undoes a group by restoring a full
 * copy taken at its start.
 */
#include "engine/prefs/preference_store.h"

#include <algorithm>
#include <limits>

namespace engine {

void PreferenceStore::transaction(const std::function<void()>& writes) {
  // A nested call has no rollback of its own: if the outer callback catches its exception, the
  // nested writes stay and are committed.
  if (transactionDepth_ > 0) {
    writes();
    return;
  }
  beginTransaction();
  transactionDepth_ = 1;
  try {
    writes();
  } catch (...) {
    transactionDepth_ = 0;
    rollbackTransaction();
    throw;
  }
  transactionDepth_ = 0;
  commitTransaction();
}

int32_t PreferenceStore::saturatedSum(int32_t value, int64_t by) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  // Clamp the step first so the 64-bit sum itself cannot overflow.
  const int64_t step = std::clamp<int64_t>(by, kMin - kMax, kMax - kMin);
  // From the int32 minimum, the largest step, 4294967295, lands exactly on 2147483647; 2147483640
  // plus 10 stops there too.
  return static_cast<int32_t>(std::clamp(static_cast<int64_t>(value) + step, kMin, kMax));
}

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

int32_t MemoryPreferenceStore::raiseInt(std::string_view key, int64_t by) {
  const int32_t value = saturatedSum(getInt(key, 0), by);
  setInt(key, value);
  return value;
}

void MemoryPreferenceStore::beginTransaction() { beforeTransaction_ = values_; }

void MemoryPreferenceStore::commitTransaction() { beforeTransaction_.clear(); }

void MemoryPreferenceStore::rollbackTransaction() {
  values_ = std::move(beforeTransaction_);
  // A moved-from map has unspecified contents, so it is emptied explicitly.
  beforeTransaction_.clear();
}

}  // namespace engine
