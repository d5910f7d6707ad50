// What the two item shops share: the frame with its title, balance and back button, and the
// item card whose contents each shop fills.
#pragma once

#include <string_view>

#include "engine/scene/scene.h"
#include "shop/shop_controller.h"

namespace scenes {

inline constexpr float kCardWidth = 10.4f;
inline constexpr float kCardHeight = 13.0f;

// The controller, the title, the balance and "Btn-Back".
ShopController& shopFrame(engine::Scene& scene, std::string_view englishTitle, std::string_view arabicTitle);

// Item card `slot` (0 to 2, named "shopItem_<slot+1>") for sale at `price` as item `itemIndex`,
// added to the controller's items. Returns the holder of the card's contents: unit scale,
// centred on the card, a card spanning x ±kCardWidth / 2 and y ±kCardHeight / 2.
engine::SceneObject& shopCard(engine::Scene& scene, ShopController& shop, int slot, int itemIndex, int price);

}  // namespace scenes
