/*
 * Reads and raises saved integers and builds numbered keys; a missing key counts as 0.
 */
#include "frontend/profile_keys.h"

#include <algorithm>
#include <limits>

namespace profile {

int32_t readInt(const engine::PreferenceStore& store, std::string_view key) { return store.getInt(key, 0); }

int32_t raiseCounter(engine::PreferenceStore& store, std::string_view key, int64_t by) {
  // The step limit, kMax - kMin = 4294967295, spans the whole range, so a clamped step can still
  // carry any stored value to either end.
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  // Clamp the step first so the 64-bit sum itself cannot overflow.
  const int64_t step = std::clamp<int64_t>(by, kMin - kMax, kMax - kMin);
  const int64_t sum = static_cast<int64_t>(readInt(store, key)) + step;
  // Saturates instead of wrapping: 2147483647 raised by 1 stays 2147483647.
  const auto value = static_cast<int32_t>(std::clamp(sum, kMin, kMax));
  store.setInt(key, value);
  return value;
}

std::string numberedKey(std::string_view prefix, int number) {
  std::string key(prefix);
  key += std::to_string(number);
  return key;
}

std::string shopItemKey(int itemNumber) { return numberedKey(kShopItemPrefix, itemNumber); }

}  // namespace profile
