// A purchase on a real profile file, with the game killed at every write the tap makes and
// started again: the coins and the item are kept together or not at all, so a kill can neither
// take the coins without the item nor hand out the item for free.
#include <memory>

#include "frontend/front_end_fixture.h"
#include "frontend/button_names.h"
#include "profile/profile_keys.h"
#include "frontend/scene_names.h"
#include "profile/profile_keys.h"
#include "scenes/shop_scenes.h"
#include "support/killed_run.h"
#include "support/temp_folder.h"

namespace fronttest {
namespace {

using ShopCrashTest = FrontEndFixture;

TEST_F(ShopCrashTest, AKillAtAnyWriteOfAPurchaseKeepsCoinsAndItemTogether) {
  const TempFolder folder;
  const std::string path = folder.path() + "/profile.db";
  const int price = scenes::kTeamOffers[0].price;
  const std::string itemKey = profile::shopItemKey(scenes::kTeamOffers[0].itemIndex);
  bool sawUntouched = false;
  bool sawBought = false;
  for (int killAt = 1; killAt < 200; ++killAt) {
    SCOPED_TRACE("killed before write " + std::to_string(killAt));
    writekiller::removeProfile(path);
    {
      const auto store = engine::openProfile(path);
      ASSERT_TRUE(store);
      store->setInt(profile::kPlayerMoney, 1000);
    }

    const writekiller::RunEnd run = writekiller::runKilledAt(
        killAt, path, [&](std::unique_ptr<engine::PreferenceStore> store) { runtime.setPrefs(std::move(store)); },
        [&] {
          if (!runtime.scenes().loadNow(scene::kShopTeam)) return false;
          runner.runFrame();
          return true;
        },
        [&] {
          tap("shopItem_1");
          tap(std::string(button::shop::kConfirmYes));
        });
    ASSERT_TRUE(run.ok);
    const bool returned = run.returned;

    auto reopened = engine::openProfile(path);
    ASSERT_TRUE(reopened);
    const int money = reopened->getInt(profile::kPlayerMoney);
    const bool owned = reopened->getInt(itemKey) == 1;
    const bool untouched = money == 1000 && !owned;
    const bool bought = money == 1000 - price && owned;
    ASSERT_TRUE(untouched || bought) << "coins " << money << ", item owned " << owned;
    if (returned) {
      EXPECT_TRUE(bought) << "the tap returned, so the purchase was saved";
    }
    if (untouched && !sawUntouched) {
      // Started again: the shop sells the item, once.
      runtime.setPrefs(std::move(reopened));
      load(scene::kShopTeam);
      EXPECT_EQ(text("PlayerMoney"), "1000");
      tap("shopItem_1");
      tap(std::string(button::shop::kConfirmYes));
      EXPECT_EQ(runtime.prefs().getInt(profile::kPlayerMoney), 1000 - price);
      runtime.setPrefs(std::make_unique<engine::MemoryPreferenceStore>());
    }
    sawUntouched = sawUntouched || untouched;
    sawBought = sawBought || bought;
    if (run.exited) break;  // no write left to die at
  }
  EXPECT_TRUE(sawUntouched);
  EXPECT_TRUE(sawBought);
}

}  // namespace
}  // namespace fronttest
