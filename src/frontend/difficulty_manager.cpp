#include "frontend/difficulty_manager.h"

#include <cmath>

#include "ads/ads_manager.h"
#include "engine/core/input.h"
#include "engine/device/device.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "frontend/button_names.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"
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
  if (name == b::kBack) return back();
  return {};
}

engine::Task DifficultyManager::back() {
  // Once a choice is loading the match, the way back is closed.
  if (LoadingImage && LoadingImage->activeSelf()) co_return;
  playSfx(tapSfx);
  startTask(animateButton(hitInfo.object));
  co_await engine::WaitSeconds{kBackSeconds};
  scenes().loadScene(scene::kMenu);
}

void DifficultyManager::prepareQuickPlay(engine::PreferenceStore& store) {
  store.transaction([&] {
    // Quick play is one player against the computer at the level just chosen, whatever mode the
    // menu's buttons saved last: left at two players it would seat a second person, left in
    // tournament mode it would play the bracket's level and score the match as a round.
    store.setInt(profile::kGameMode, 0);
    store.setInt(profile::kIsTournament, 0);
    // It goes straight into the match with the teams saved last, which may be one team twice (a
    // new profile has none): the computer takes another, so the two sides never look alike.
    giveComputerAnotherTeam(store);
  });
}

void DifficultyManager::giveComputerAnotherTeam(engine::PreferenceStore& store) {
  const int player = profile::readTeam(store, profile::kPlayerFlag);
  if (profile::readTeam(store, profile::kOpponentFlag) != player && profile::readTeam(store, profile::kPlayer2Flag) != player)
    return;
  // The team after the player's (team 0 after the last one): any other team would do, this one
  // is the same on every run.
  const int other = profile::isTeam(player) ? (player + 1) % profile::kTeamCount : 0;
  store.transaction([&] {
    store.setInt(profile::kOpponentFlag, other);
    store.setInt(profile::kPlayer2Flag, other);
  });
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
  prepareQuickPlay(prefs());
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
