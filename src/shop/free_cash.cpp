/*
 * Moves the popup between its offer, its thanks and its "no video" panel. btnViewAdd notes the
 * saved counts and starts the video; update then compares them each frame, and a change is what
 * announces the reward.
 */
#include "shop/free_cash.h"

#include <string>

#include "ads/ads_manager.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"

namespace {
void setActiveIf(engine::SceneObject* o, bool active) {
  if (o && o->activeSelf() != active) o->setActive(active);
}
}  // namespace

void FreeCash::onEnable() {
  waiting_ = false;
  setActiveIf(popupViewAddsConfirmation, true);
  setActiveIf(popupRewardNotAvailble, false);
  setActiveIf(popupGetReward, false);
}

int64_t FreeCash::paidSoFar() const {
  // The reward raises both counts; either one moving is the payment (one may sit at its limit).
  const engine::PreferenceStore& store = prefs();
  // Widened before adding, so two large int counts cannot overflow.
  return static_cast<int64_t>(store.getInt(profile::kCoins)) + store.getInt(profile::kPlayerMoney);
}

void FreeCash::btnViewAdd() {
  if (cash) cash->text = std::to_string(reward);
  // Taken before the video is asked for, so a payment made during that call still shows as a
  // change.
  paidBefore_ = paidSoFar();
  if (AdsManager::instance && AdsManager::instance->ShowRewardedAd("gold", reward)) {
    waiting_ = true;
    return;
  }
  setActiveIf(popupViewAddsConfirmation, false);
  setActiveIf(popupGetReward, false);
  setActiveIf(popupRewardNotAvailble, true);
}

void FreeCash::update() {
  // A skipped video changes neither count, so waiting goes on until a payment or the next
  // onEnable.
  if (!waiting_ || paidSoFar() == paidBefore_) return;
  waiting_ = false;
  if (balance) balance->text = std::to_string(profile::readCount(prefs(), profile::kPlayerMoney));
  setActiveIf(popupViewAddsConfirmation, false);
  setActiveIf(popupRewardNotAvailble, false);
  setActiveIf(popupGetReward, true);
}

void FreeCash::btnClosePopup() { setActiveIf(&object(), false); }
