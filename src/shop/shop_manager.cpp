/*
 * Runs the shop menu. The balance is read from the profile once, when the screen wakes; after that
 * a tap on a known button waits and then loads the chosen scene, and an unknown name gives an
 * empty task.
 */
#include "shop/shop_manager.h"

#include <string>

#include "engine/core/input.h"
#include "engine/scene/scene_manager.h"
#include "frontend/button_names.h"
#include "frontend/scene_names.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"

void ShopManager::awake() {
  availableMoney = profile::readCount(prefs(), profile::kPlayerMoney);
  if (playerMoney) playerMoney->text = std::to_string(availableMoney);
}

engine::Task ShopManager::pressButton(std::string_view name) {
  namespace b = button::shopMenu;
  if (name == b::kFormations) return openAfter(kShopSeconds, scene::kShopFormation);
  if (name == b::kTeams) return openAfter(kShopSeconds, scene::kShopTeam);
  if (name == b::kBack) return openAfter(kBackSeconds, scene::kMenu);
  return {};
}

engine::Task ShopManager::openAfter(double seconds, const char* sceneName) {
  // Started as a task of its own and not awaited, so the animation runs during the wait below
  // instead of delaying it.
  startTask(animateButton(hitInfo.object));
  playSfx(tapSfx);
  co_await engine::WaitSeconds{seconds};
  scenes().loadScene(sceneName);
}

void ShopManager::afterTaps() {
  if (input().keyWentDown(engine::Key::Escape)) scenes().loadScene(scene::kMenu);
}
