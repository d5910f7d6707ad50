// ShopController: a shop screen ("ShopTeam-c#", "ShopFormation-c#"). Shows the balance and the
// items for sale; a tap on an item the balance pays for asks first ("BUY FOR 600?"), and its
// YES buys it: the price is taken off the saved balance and the item's ownership key is stored,
// both in one write of the profile.
// The screen then opens itself again, which shows the new balance and the item owned. Owned
// items are green and take no taps. "Btn-Back" and the back key lead to the shop menu.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/render/renderer.h"
#include "frontend/screen_controller.h"
#include "shop/shop_item_properties.h"

class ShopController final : public ScreenController {
 public:
  static constexpr double kReloadSeconds = 1.5;
  static constexpr double kBackSeconds = 1.0;
  static constexpr engine::Color kOwnedColor{0, 1, 0, 1};

  ShopController() : ScreenController(9) {}

  engine::AudioClip coinsCheckout;
  engine::TextLabel* playerMoney = nullptr;
  int32_t availableMoney = 0;  // the saved balance as last shown
  std::vector<engine::SceneObject*> totalItemsForSale;
  std::string saveName;
  // The purchase's confirmation: a panel whose question names the price, in both languages.
  engine::SceneObject* confirmPanel = nullptr;
  engine::TextLabel* confirmQuestion = nullptr;
  engine::TextLabel* confirmQuestion_arab = nullptr;
  // The item the open confirmation is about; null while it is closed.
  engine::SceneObject* pendingItem = nullptr;

  // The balance, owned items green and closed to taps, the look of what the balance pays for.
  void awake() override;
  // Coins paid in while the screen is open (a video's reward arriving late) show at once.
  void lateUpdate() override;

  // Whether the item is owned by the saved profile.
  bool owned(const ShopItemProperties& item) const;

 protected:
  engine::Task pressButton(std::string_view name) override;
  // The back key leads to the shop menu at once.
  void afterTaps() override;

 private:
  // Opens the confirmation for the item; its YES buys, its NO (or the back key) closes it.
  engine::Task askToBuy(engine::SceneObject& itemObject, const ShopItemProperties& item);
  void closeConfirmation();
  engine::Task purchase(engine::SceneObject& itemObject, ShopItemProperties& item);
  engine::Task back();
  void showOwned(engine::SceneObject& itemObject, ShopItemProperties& item);
  // Price tags and the too-dear shade of the items still for sale, and the balance label.
  void showBalance();
};
