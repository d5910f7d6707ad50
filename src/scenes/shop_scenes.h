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
// Teams: item 11 unlocks teams 0-3, item 12 teams 4, 5, 6 and 8, item 13 teams 7, 9 and 10.
inline constexpr std::array<ShopOffer, 3> kTeamOffers = {{{11, 400}, {12, 600}, {13, 900}}};
// Formations: items 1, 2 and 3 unlock formations 2, 3 and 4.
inline constexpr std::array<ShopOffer, 3> kFormationOffers = {{{1, 300}, {2, 500}, {3, 800}}};
// Coins for one completed video: in the coin store, and in the main menu's free-coins popup.
inline constexpr int kCoinStoreVideoReward = 200;
inline constexpr int kFreeCoinsReward = 100;

void buildShopMenuScene(engine::Scene& scene);
void buildShopTeamScene(engine::Scene& scene);
void buildShopFormationScene(engine::Scene& scene);
void buildCoinPackScene(engine::Scene& scene);

}  // namespace scenes
