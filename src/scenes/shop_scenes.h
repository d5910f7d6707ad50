// The shop's scenes: the shop menu "Shop-c#", the team shop "ShopTeam-c#", the formation shop
// "ShopFormation-c#" and the coin store "BuyCoinPack-c#". Prices and rewards are settings of
// these scenes.
#pragma once

#include <array>

#include "engine/scene/scene.h"

namespace scenes {

struct ShopOffer {
  int itemIndex;
  int price;
};
// What each item unlocks is in frontend/shop_unlocks.h.
inline constexpr std::array<ShopOffer, 3> kTeamOffers = {{{11, 400}, {12, 600}, {13, 900}}};
inline constexpr std::array<ShopOffer, 3> kFormationOffers = {{{1, 300}, {2, 500}, {3, 800}}};
// Coins for one completed video: in the coin store, and in the main menu's free-coins popup.
inline constexpr int kCoinStoreVideoReward = 200;
inline constexpr int kFreeCoinsReward = 100;

void buildShopMenuScene(engine::Scene& scene);
void buildShopTeamScene(engine::Scene& scene);
void buildShopFormationScene(engine::Scene& scene);
void buildCoinPackScene(engine::Scene& scene);

}  // namespace scenes
