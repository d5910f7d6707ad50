// CoinPackController: the coin store "BuyCoinPack-c#". There is no payment service on the
// desktop, so the store offers coins for a rewarded video (the ad manager's type "gold", paid
// when the video completes) and shows the balance as it stands. "Btn-Back" and the back key
// lead to the main menu.
#pragma once

#include <cstdint>

#include "engine/render/renderer.h"
#include "frontend/screen_controller.h"

class CoinPackController final : public ScreenController {
 public:
  static constexpr double kBackSeconds = 1.0;

  CoinPackController() : ScreenController(9) {}

  // Coins paid for one completed video.
  int32_t videoReward = 0;
  engine::TextLabel* playerMoney = nullptr;

  void awake() override;
  // Keeps the balance label on the saved balance (a video pays while the screen is open).
  void lateUpdate() override;

 protected:
  engine::Task pressButton(std::string_view name) override;
  void afterTaps() override;

 private:
  engine::Task watch();
  engine::Task back();
  void showBalance();
};
