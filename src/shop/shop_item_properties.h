// ShopItemProperties: what an item for sale is. It carries the item number (its ownership key is
// "shopItem-" + the number) and its price, and the parts of the item's look that change with
// its state; the shop screen reads and sets them.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class ShopItemProperties final : public engine::Component {
 public:
  int32_t itemIndex = 0;
  int32_t itemPrice = 0;  // coins; always above 0 in the game's scenes

  // Optional parts of the look: the price tag (shown while the item is for sale), the "OWNED"
  // badge (shown once bought) and the shade over an item the balance cannot pay for.
  engine::SceneObject* priceTag = nullptr;
  engine::SceneObject* ownedBadge = nullptr;
  engine::SceneObject* tooDearShade = nullptr;
};
