#include "profile/profile_keys.h"

namespace profile {

int32_t readInt(const engine::PreferenceStore& store, std::string_view key) { return store.getInt(key, 0); }

int32_t raiseCounter(engine::PreferenceStore& store, std::string_view key, int64_t by) {
  return store.raiseInt(key, by);
}

std::string numberedKey(std::string_view prefix, int number) {
  std::string key(prefix);
  key += std::to_string(number);
  return key;
}

std::string shopItemKey(int itemNumber) { return numberedKey(kShopItemPrefix, itemNumber); }

}  // namespace profile
