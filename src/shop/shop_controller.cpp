#include "shop/shop_controller.h"

#include <string>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_manager.h"
#include "frontend/button_names.h"
#include "frontend/scene_names.h"
#include "frontend/texts.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"

namespace {
void setActiveIf(engine::SceneObject* o, bool active) {
  if (o && o->activeSelf() != active) o->setActive(active);
}
}  // namespace

bool ShopController::owned(const ShopItemProperties& item) const {
  return profile::readInt(prefs(), profile::shopItemKey(item.itemIndex)) == 1;
}

void ShopController::awake() {
  closeConfirmation();
  availableMoney = profile::readCount(prefs(), profile::kPlayerMoney);
  for (engine::SceneObject* o : totalItemsForSale) {
    if (!o) continue;
    auto* item = o->getComponent<ShopItemProperties>();
    if (item && owned(*item)) showOwned(*o, *item);
  }
  showBalance();
}

void ShopController::showOwned(engine::SceneObject& itemObject, ShopItemProperties& item) {
  if (auto* r = itemObject.getComponent<engine::Renderer>()) r->color = kOwnedColor;
  // Taps pass through an owned item: it can never be bought twice.
  if (auto* box = itemObject.getComponent<engine::BoxCollider>()) box->setEnabled(false);
  setActiveIf(item.ownedBadge, true);
  setActiveIf(item.priceTag, false);
  setActiveIf(item.tooDearShade, false);
}

void ShopController::lateUpdate() {
  const int32_t saved = profile::readCount(prefs(), profile::kPlayerMoney);
  if (saved == availableMoney) return;
  availableMoney = saved;
  showBalance();
}

void ShopController::showBalance() {
  if (playerMoney) playerMoney->text = std::to_string(availableMoney);
  for (engine::SceneObject* o : totalItemsForSale) {
    auto* item = o ? o->getComponent<ShopItemProperties>() : nullptr;
    if (!item || (item->ownedBadge && item->ownedBadge->activeSelf())) continue;
    setActiveIf(item->tooDearShade, availableMoney < item->itemPrice);
  }
}

engine::Task ShopController::pressButton(std::string_view name) {
  for (std::string_view itemName : button::shop::kItems) {
    if (name != itemName) continue;
    auto* item = hitInfo.object ? hitInfo.object->getComponent<ShopItemProperties>() : nullptr;
    if (!item) return {};
    // A price of 0 or less would hand the item out (or add coins): such an item is not for sale.
    if (item->itemPrice <= 0) {
      engine::log::error("shop item " + std::to_string(item->itemIndex) + " has no valid price");
      return {};
    }
    // The saved balance, not the one the screen opened with: a video's coins may have come
    // since.
    availableMoney = profile::readCount(prefs(), profile::kPlayerMoney);
    if (availableMoney < item->itemPrice) return {};
    return askToBuy(*hitInfo.object, *item);
  }
  if (name == button::shop::kConfirmYes) {
    engine::SceneObject* itemObject = pendingItem;
    closeConfirmation();
    auto* item = itemObject ? itemObject->getComponent<ShopItemProperties>() : nullptr;
    // Bought meanwhile, or the saved balance no longer pays: nothing to buy.
    availableMoney = profile::readCount(prefs(), profile::kPlayerMoney);
    if (!item || owned(*item) || availableMoney < item->itemPrice) return {};
    return purchase(*itemObject, *item);
  }
  if (name == button::shop::kConfirmNo) {
    playSfx(tapSfx);
    closeConfirmation();
    return {};
  }
  if (name == button::shop::kBack) return back();
  return {};
}

engine::Task ShopController::askToBuy(engine::SceneObject& itemObject, const ShopItemProperties& item) {
  // No tap sound: the purchase's coins must sound however soon YES follows.
  pendingItem = &itemObject;
  if (confirmQuestion) confirmQuestion->text = withNumber(kEnglishTexts.buyFor, item.itemPrice, false);
  if (confirmQuestion_arab) confirmQuestion_arab->text = withNumber(kArabicTexts.buyFor, item.itemPrice, true);
  setActiveIf(confirmPanel, true);
  co_return;
}

void ShopController::closeConfirmation() {
  pendingItem = nullptr;
  setActiveIf(confirmPanel, false);
}

engine::Task ShopController::purchase(engine::SceneObject& itemObject, ShopItemProperties& item) {
  startTask(animateButton(&itemObject));
  saveName = profile::shopItemKey(item.itemIndex);
  engine::PreferenceStore& store = prefs();
  // The coins and the item are saved together or not at all. The price is taken off the saved
  // balance, so coins paid in since the screen opened stay paid.
  store.transaction([&] {
    availableMoney = store.raiseInt(profile::kPlayerMoney, -static_cast<int64_t>(item.itemPrice));
    store.setInt(saveName, 1);
  });
  playSfx(coinsCheckout);
  showOwned(itemObject, item);
  showBalance();
  co_await engine::WaitSeconds{kReloadSeconds};
  scenes().loadScene(scenes().activeSceneName());
}

engine::Task ShopController::back() {
  startTask(animateButton(hitInfo.object));
  co_await engine::WaitSeconds{kBackSeconds};
  scenes().loadScene(scene::kShop);
}

void ShopController::afterTaps() {
  if (!input().keyWentDown(engine::Key::Escape)) return;
  // The back key first closes an open question, as NO does.
  if (pendingItem) {
    closeConfirmation();
    return;
  }
  scenes().loadScene(scene::kShop);
}
