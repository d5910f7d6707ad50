#include "frontend/difficulty_manager.h"

#include <cmath>

#include "ads/ads_manager.h"
#include "engine/core/input.h"
#include "engine/device/device.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "frontend/button_names.h"
#include "frontend/pub_r.h"
#include "frontend/scene_names.h"
#include "frontend/store_links.h"
#include "profile/profile_keys.h"

void DifficultyManager::start() { device().keepScreenOn(true); }

engine::Task DifficultyManager::pressButton(std::string_view name) {
  namespace b = button::difficulty;
  if (name == b::kEasy) return choose(0);
  if (name == b::kMedium) return choose(1);
  if (name == b::kHard) return choose(2);
  return {};
}

engine::Task DifficultyManager::choose(int choice) {
  playSfx(tapSfx);
  startTask(animateButton(hitInfo.object));
  // The computer plays the next matches at the chosen level (also offered on the set-up).
  prefs().setInt(profile::kDifficulty, choice);
  if (choice == 0) Easy();
  if (choice == 1) Medium();
  if (choice == 2) Hard();
  co_return;
}

void DifficultyManager::afterTaps() {
  if (input().keyWentDown(engine::Key::Escape)) scenes().loadScene(scene::kMenu);
}

void DifficultyManager::beginLoading() {
  if (AdsManager::instance) AdsManager::instance->destroyBanners();
  if (LoadingImage && !LoadingImage->activeSelf()) LoadingImage->setActive(true);
  // Arabic reads from the right, so there the bar fills from the right: turned over about its
  // upright axis, it shows its fill from what is now its right edge.
  if (LoadingBar) {
    engine::SceneObject& bar = LoadingBar->object();
    engine::Vec3 scale = bar.localScale();
    scale.x = std::fabs(scale.x) * (pubR::language_option != 0 ? -1.0f : 1.0f);
    bar.setLocalScale(scale);
  }
  startTask(Loading());
}

void DifficultyManager::Easy() {
  if (AdsManager::instance) AdsManager::instance->GameComplete();
  beginLoading();
}

void DifficultyManager::Medium() {
  if (AdsManager::instance) AdsManager::instance->GameComplete();
  beginLoading();
}

void DifficultyManager::Hard() {
  if (AdsManager::instance) AdsManager::instance->Pause();
  beginLoading();
}

void DifficultyManager::PrivacyPolicy() { device().openUrl(links::kPrivacyPolicy); }

engine::Task DifficultyManager::Loading() {
  float i = 0;
  while (true) {
    co_await engine::WaitSeconds{kStepSeconds};
    i += kStep;
    if (LoadingBar) LoadingBar->fillAmount = i;
    if (!(i < 1)) break;
  }
  scenes().loadScene(scene::kGame);
}
