/*
 * Runs the coin store screen: button names lead to a rewarded video or back to the menu, while the
 * balance label is compared with the saved profile on every late update. The video's payment
 * reaches the label only that way, since watch just starts the video.
 */
#include "shop/coin_pack_controller.h"

#include <string>

#include "ads/ads_manager.h"
#include "engine/core/input.h"
#include "engine/scene/scene_manager.h"
#include "frontend/button_names.h"
#include "frontend/scene_names.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"

void CoinPackController::awake() { showBalance(); }

void CoinPackController::lateUpdate() { showBalance(); }

void CoinPackController::showBalance() {
  if (!playerMoney) return;
  std::string shown = std::to_string(profile::readCount(prefs(), profile::kPlayerMoney));
  // Runs each frame, so the label is written only when its text differs.
  if (playerMoney->text != shown) playerMoney->text = std::move(shown);
}

engine::Task CoinPackController::pressButton(std::string_view name) {
  if (name == button::coinPack::kWatch) return watch();
  if (name == button::coinPack::kBack) return back();
  return {};
}

engine::Task CoinPackController::watch() {
  startTask(animateButton(hitInfo.object));
  playSfx(tapSfx);
  // With no video ready the ad manager's own popup tells the player so.
  if (AdsManager::instance) AdsManager::instance->ShowRewardedAd("gold", videoReward);
  co_return;
}

engine::Task CoinPackController::back() {
  startTask(animateButton(hitInfo.object));
  playSfx(tapSfx);
  // Gives the button's animation time to play before the scene is replaced; the back key skips
  // this wait.
  co_await engine::WaitSeconds{kBackSeconds};
  scenes().loadScene(scene::kMenu);
}

void CoinPackController::afterTaps() {
  if (input().keyWentDown(engine::Key::Escape)) scenes().loadScene(scene::kMenu);
}
