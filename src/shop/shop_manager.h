// ShopManager: the shop menu "Shop-c#". Shows the balance and leads to the formation shop, the
// team shop or back to the main menu. It never writes the profile.
#pragma once

#include <cstdint>

#include "engine/render/renderer.h"
#include "frontend/screen_controller.h"

class ShopManager final : public ScreenController {
 public:
  static constexpr double kShopSeconds = 0.5;
  static constexpr double kBackSeconds = 1.0;

  ShopManager() : ScreenController(9) {}

  engine::TextLabel* playerMoney = nullptr;
  int32_t availableMoney = 0;

  void awake() override;

 protected:
  engine::Task pressButton(std::string_view name) override;
  // The back key leads to the main menu at once.
  void afterTaps() override;

 private:
  engine::Task openAfter(double seconds, const char* sceneName);
};
