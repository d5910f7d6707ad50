// DifficultyManager: the "Difficulty" screen. Any of the three choices removes the banners,
// asks for its interstitial and runs the loading bar into the match; the choices differ only in
// the interstitial they ask for. BACK (and the back key) returns to the menu.
#pragma once

#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "frontend/screen_controller.h"

class DifficultyManager final : public ScreenController {
 public:
  static constexpr double kStepSeconds = 1;
  static constexpr float kStep = 0.2f;
  static constexpr double kBackSeconds = 0.5;

  DifficultyManager() : ScreenController(9) {}

  engine::SceneObject* LoadingImage = nullptr;
  engine::FilledImage* LoadingBar = nullptr;  // fill 0 to 1, from the left (from the right in Arabic)

  void start() override;

  void Easy();
  void Medium();
  void Hard();
  void PrivacyPolicy();

  // Quick play's set-up, saved together before the match loads: one player ("GameMode" 0), no
  // tournament ("IsTournament" 0), and the teams of giveComputerAnotherTeam.
  static void prepareQuickPlay(engine::PreferenceStore& store);
  // Quick play's teams: when the computer's saved team ("OpponentFlag" or "Player2Flag") is the
  // player's, both become the next team, so the two sides never wear the same flag.
  static void giveComputerAnotherTeam(engine::PreferenceStore& store);

  // The loading bar: +0.2 every second; the match at 1.
  engine::Task Loading();

 protected:
  engine::Task pressButton(std::string_view name) override;
  // The device's back button returns to the menu.
  void afterTaps() override;

 private:
  void beginLoading();
  // "Btn-Back": to the menu, unless a choice is already loading the match.
  engine::Task back();
  engine::Task choose(int choice);
};
