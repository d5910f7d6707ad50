// DifficultyManager: the "Difficulty" screen. Any of the three choices removes the banners,
// asks for its interstitial and runs the loading bar into the match; the choices differ only in
// the interstitial they ask for.
#pragma once

#include "engine/render/renderer.h"
#include "frontend/screen_controller.h"

class DifficultyManager final : public ScreenController {
 public:
  static constexpr double kStepSeconds = 1;
  static constexpr float kStep = 0.2f;

  DifficultyManager() : ScreenController(9) {}

  engine::SceneObject* LoadingImage = nullptr;
  engine::FilledImage* LoadingBar = nullptr;  // fill 0 to 1, from the left (from the right in Arabic)

  void start() override;

  void Easy();
  void Medium();
  void Hard();
  void PrivacyPolicy();

  // The loading bar: +0.2 every second; the match at 1.
  engine::Task Loading();

 protected:
  engine::Task pressButton(std::string_view name) override;
  // The device's back button returns to the menu.
  void afterTaps() override;

 private:
  void beginLoading();
  engine::Task choose(int choice);
};
