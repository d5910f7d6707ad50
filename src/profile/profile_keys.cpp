/*
 * Wraps raw store reads and key building; readInt checks no range, so a saved 99 comes back as 99.
 */
#include "profile/profile_keys.h"

namespace profile {

int32_t readInt(const engine::PreferenceStore& store, std::string_view key) { return store.getInt(key, 0); }

std::string numberedKey(std::string_view prefix, int number) {
  std::string key(prefix);
  key += std::to_string(number);
  return key;
}

std::string shopItemKey(int itemNumber) { return numberedKey(kShopItemPrefix, itemNumber); }

}  // namespace profile
