// The shop menu, the two item shops and the coin store, driven by taps and keys over the real
// scenes: what a purchase takes and stores, what taps an owned or just-bought item takes, the
// waits and keys of each screen, saved balances the game never writes, the set-up offering
// what was bought, and coins paid for rewarded videos.
#include <climits>
#include <functional>
#include <set>
#include <string>

#include "engine/physics/collider.h"
#include "frontend/button_names.h"
#include "frontend/config_controller.h"
#include "frontend/front_end_fixture.h"
#include "frontend/scene_names.h"
#include "profile/profile_keys.h"
#include "scenes/shop_scenes.h"
#include "shop/coin_pack_controller.h"
#include "shop/free_cash.h"
#include "shop/shop_controller.h"
#include "shop/shop_manager.h"
#include "support/scripted_networks.h"

namespace fronttest {
namespace {

const scenes::ShopOffer kFormation1 = scenes::kFormationOffers[0];  // "shopItem_1" of the formation shop
const scenes::ShopOffer kFormation2 = scenes::kFormationOffers[1];

class ShopTest : public FrontEndFixture {
 protected:
  void SetUp() override {
    AdsManager::installedNetworks = nets.all();
    FrontEndFixture::SetUp();
  }
  void TearDown() override {
    FrontEndFixture::TearDown();
    AdsManager::installedNetworks = {};
  }
  ShopController& shop() { return component<ShopController>("ShopController"); }
  bool tappable(const std::string& name) {
    auto* box = find(name) ? find(name)->getComponent<engine::BoxCollider>() : nullptr;
    return box && box->enabled();
  }
  bool green(const std::string& name) {
    auto* r = find(name) ? find(name)->getComponent<engine::Renderer>() : nullptr;
    return r && r->color.r == 0 && r->color.g == 1 && r->color.b == 0 && r->color.a == 1;
  }
  int coinSounds() {
    const auto& p = audio().played();
    return static_cast<int>(std::count(p.begin(), p.end(), "menu/coins"));
  }
  int money() { return store->getInt(profile::kPlayerMoney); }
  // A purchase as a player makes it: the item, then the confirmation's YES when it asks.
  void buy(const std::string& item) {
    tap(item);
    if (shown("BuyConfirm")) tap(std::string(button::shop::kConfirmYes));
  }
  bool ownedItem(int item) { return store->getInt(profile::shopItemKey(item)) == 1; }

  adstest::ScriptedNetworks nets;
};

TEST_F(ShopTest, ABalanceEqualToThePriceBuysTheItemAndTheReloadShowsItOwned) {
  store->setInt(profile::kPlayerMoney, kFormation1.price);
  load(scene::kShopFormation);
  EXPECT_EQ(text("PlayerMoney"), std::to_string(kFormation1.price));
  EXPECT_FALSE(shown("shopItem_1-TooDear"));
  EXPECT_TRUE(shown("shopItem_2-TooDear")) << "the dearer items say the balance cannot pay for them";
  store->writes.clear();
  buy("shopItem_1");
  EXPECT_EQ(money(), 0);
  EXPECT_TRUE(ownedItem(kFormation1.itemIndex));
  EXPECT_EQ(shop().saveName, "shopItem-1");
  EXPECT_EQ(coinSounds(), 1);
  EXPECT_EQ(store->writes, (std::vector<std::string>{"PlayerMoney", "shopItem-1"}));
  runSeconds(1.4);
  EXPECT_EQ(shop().saveName, "shopItem-1") << "the reload waits 1.5 s";
  runSeconds(0.2);
  EXPECT_TRUE(shop().saveName.empty()) << "a fresh screen";
  EXPECT_EQ(text("PlayerMoney"), "0");
  EXPECT_TRUE(green("shopItem_1"));
  EXPECT_FALSE(tappable("shopItem_1"));
  EXPECT_TRUE(shown("shopItem_1-Owned"));
  EXPECT_FALSE(shown("shopItem_1-Price"));
  EXPECT_TRUE(tappable("shopItem_2"));
}

TEST_F(ShopTest, WithoutABalanceEveryItemIsRefusedSilently) {
  for (const char* shopScene : {scene::kShopFormation, scene::kShopTeam}) {
    SCOPED_TRACE(shopScene);
    load(shopScene);
    EXPECT_EQ(text("PlayerMoney"), "0");
    for (const char* item : {"shopItem_1", "shopItem_2", "shopItem_3"}) {
      EXPECT_TRUE(shown(std::string(item) + "-TooDear")) << item;
      tap(item);
      EXPECT_TRUE(shop().canTap) << "no press animation";
    }
    runSeconds(2);
    EXPECT_EQ(sceneName(), shopScene);
  }
  EXPECT_TRUE(store->writes.empty());
  EXPECT_EQ(coinSounds(), 0);
  EXPECT_EQ(taps(), 0);
}

TEST_F(ShopTest, AnItemOwnedAtOpeningIsGreenAndTapsPassThroughIt) {
  store->setInt(profile::kPlayerMoney, 5000);
  store->setInt(profile::shopItemKey(12), 1);
  store->setInt(profile::shopItemKey(13), 7);  // not 1: not owned
  load(scene::kShopTeam);
  EXPECT_TRUE(green("shopItem_2"));
  EXPECT_FALSE(tappable("shopItem_2"));
  EXPECT_TRUE(shown("shopItem_2-Owned"));
  EXPECT_FALSE(green("shopItem_3"));
  EXPECT_TRUE(tappable("shopItem_3"));
  store->writes.clear();
  tap("shopItem_2");
  runSeconds(2);
  EXPECT_TRUE(store->writes.empty());
  EXPECT_EQ(money(), 5000);
}

TEST_F(ShopTest, TwoPurchasesInOneVisitEachTakeTheirPriceAndADoubleTapPaysOnce) {
  store->setInt(profile::kPlayerMoney, 1000);
  load(scene::kShopFormation);
  buy("shopItem_1");
  tap(std::string(button::shop::kConfirmYes));  // a second YES during the press pulse
  tap("shopItem_1");                            // and the item again
  runSeconds(0.4);
  EXPECT_TRUE(shop().canTap);
  buy("shopItem_1");  // after the pulse, before the reload
  EXPECT_EQ(money(), 1000 - kFormation1.price);
  buy("shopItem_2");
  EXPECT_EQ(money(), 1000 - kFormation1.price - kFormation2.price);
  EXPECT_EQ(shop().availableMoney, money());
  EXPECT_TRUE(ownedItem(kFormation1.itemIndex));
  EXPECT_TRUE(ownedItem(kFormation2.itemIndex));
  EXPECT_EQ(text("PlayerMoney"), std::to_string(money()));
}

// One tap never spends: the item asks "BUY FOR <price>?" in both languages, and only its YES
// buys. NO, the back key and taps beside the question leave the balance and the item alone.
TEST_F(ShopTest, APurchaseAsksForItsPriceAndOnlyYesSpends) {
  store->setInt(profile::kPlayerMoney, 1000);
  load(scene::kShopFormation);
  store->writes.clear();
  tap("shopItem_2");
  ASSERT_TRUE(shown("BuyConfirm")) << "the tap asks first";
  EXPECT_EQ(shop().confirmQuestion->text, "BUY FOR " + std::to_string(kFormation2.price) + "?");
  EXPECT_EQ(shop().confirmQuestion_arab->text, "الشراء مقابل ٥٠٠؟");
  EXPECT_EQ(money(), 1000);
  EXPECT_TRUE(store->writes.empty());

  struct Case {
    const char* how;
    std::function<void()> close;
  };
  const Case closes[] = {
      {"NO", [this] { tap(std::string(button::shop::kConfirmNo)); }},
      {"back key", [this] { key(engine::Key::Escape); }},
  };
  for (const Case& c : closes) {
    SCOPED_TRACE(c.how);
    if (!shown("BuyConfirm")) tap("shopItem_2");
    ASSERT_TRUE(shown("BuyConfirm"));
    // The other cards stand behind the question: a tap there buys nothing and asks nothing new.
    tap("shopItem_1");
    EXPECT_EQ(shop().pendingItem, find("shopItem_2"));
    c.close();
    runSeconds(2);
    EXPECT_FALSE(shown("BuyConfirm"));
    EXPECT_EQ(sceneName(), scene::kShopFormation) << "closing the question does not leave the shop";
    EXPECT_EQ(money(), 1000);
    EXPECT_FALSE(ownedItem(kFormation2.itemIndex));
  }
  EXPECT_TRUE(store->writes.empty());
  EXPECT_EQ(coinSounds(), 0);

  tap("shopItem_2");
  tap(std::string(button::shop::kConfirmYes));
  EXPECT_FALSE(shown("BuyConfirm"));
  EXPECT_EQ(money(), 1000 - kFormation2.price);
  EXPECT_TRUE(ownedItem(kFormation2.itemIndex));
  EXPECT_FALSE(ownedItem(kFormation1.itemIndex)) << "the item asked about, not the one tapped behind it";
  EXPECT_EQ(coinSounds(), 1);
}

// Coins that reach the profile while a shop is open (here a video's reward, paid by the ad
// manager that outlives every screen) are the player's: a purchase takes its price off the saved
// balance, not off the balance the screen opened with, and an item the new coins pay for can be
// bought.
TEST_F(ShopTest, CoinsPaidInWhileTheShopIsOpenAreKeptByAPurchaseAndPayForIt) {
  constexpr int kReward = 250;
  struct Case {
    int openingBalance;
    bool affordableAtOpening;
  };
  for (const Case c : {Case{1000, true}, Case{kFormation1.price - 100, false}}) {
    SCOPED_TRACE(c.openingBalance);
    store->setInt(profile::kPlayerMoney, c.openingBalance);
    store->deleteKey(profile::shopItemKey(kFormation1.itemIndex));
    load(scene::kShopFormation);
    EXPECT_EQ(shown("shopItem_1-TooDear"), !c.affordableAtOpening);

    ASSERT_TRUE(ads->ShowRewardedAd("gold", kReward));
    runSeconds(0.4);
    nets.closeShown();
    runSeconds(0.2);
    ASSERT_EQ(money(), c.openingBalance + kReward);
    EXPECT_EQ(text("PlayerMoney"), std::to_string(c.openingBalance + kReward)) << "the shown balance follows";
    EXPECT_FALSE(shown("shopItem_1-TooDear"));

    buy("shopItem_1");
    EXPECT_TRUE(ownedItem(kFormation1.itemIndex));
    EXPECT_EQ(money(), c.openingBalance + kReward - kFormation1.price);
    EXPECT_EQ(text("PlayerMoney"), std::to_string(money()));
    runSeconds(2);
  }
}

TEST_F(ShopTest, BackKeyLeavesAtOnceAlsoDuringTheWaitAfterAPurchaseAndBackButtonAfterOneSecond) {
  store->setInt(profile::kPlayerMoney, 2000);
  load(scene::kShopTeam);
  buy("shopItem_1");
  key(engine::Key::Escape);
  EXPECT_EQ(sceneName(), scene::kShop);
  EXPECT_TRUE(ownedItem(11));
  EXPECT_EQ(money(), 2000 - scenes::kTeamOffers[0].price);

  load(scene::kShopTeam);
  tap("Btn-Back");
  runSeconds(0.9);
  EXPECT_EQ(sceneName(), scene::kShopTeam);
  EXPECT_TRUE(reach(scene::kShop, 0.2));
}

TEST_F(ShopTest, ShopMenuWaitsAndKeys) {
  struct Case {
    const char* button;
    double wait;
    const char* target;
  };
  const Case cases[] = {{"shopItem_1", 0.5, scene::kShopFormation},
                        {"shopItem_2", 0.5, scene::kShopTeam},
                        {"Btn-Back", 1.0, scene::kMenu}};
  store->setInt(profile::kPlayerMoney, 1234);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    load(scene::kShop);
    EXPECT_EQ(text("PlayerMoney"), "1234");
    const int sounds = taps();
    tap(c.button);
    EXPECT_EQ(taps(), sounds + 1);
    runSeconds(c.wait - 0.1);
    EXPECT_EQ(sceneName(), scene::kShop);
    EXPECT_TRUE(reach(c.target, 0.2));
  }
  load(scene::kShop);
  const int sounds = taps();
  key(engine::Key::Escape);
  EXPECT_EQ(sceneName(), scene::kMenu);
  EXPECT_EQ(taps(), sounds);
  EXPECT_EQ(store->writes, (std::vector<std::string>{"PlayerMoney"})) << "only the test's own write";
}

TEST_F(ShopTest, SavedBalancesTheGameNeverWritesNeverGoBelowZeroNorWrap) {
  struct Case {
    int32_t saved;
    const char* shown;
    bool buys;
  };
  const Case cases[] = {{-5, "0", false}, {INT32_MIN, "0", false}, {INT32_MAX, "2147483647", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    store->inner = {};
    store->setInt(profile::kPlayerMoney, c.saved);
    load(scene::kShopFormation);
    EXPECT_EQ(text("PlayerMoney"), c.shown);
    buy("shopItem_3");
    const int price = scenes::kFormationOffers[2].price;
    EXPECT_EQ(ownedItem(scenes::kFormationOffers[2].itemIndex), c.buys);
    EXPECT_EQ(money(), c.buys ? INT32_MAX - price : c.saved);
    load(scene::kShop);
    EXPECT_EQ(text("PlayerMoney"), c.buys ? std::to_string(INT32_MAX - price) : "0");
  }
}

TEST_F(ShopTest, PricesLetAWinnerBuySoonAndATournamentWinnerBuyEverything) {
  int total = 0;
  int cheapest = INT_MAX;
  for (const char* shopScene : {scene::kShopFormation, scene::kShopTeam}) {
    load(shopScene);
    ASSERT_EQ(shop().totalItemsForSale.size(), 3u);
    for (engine::SceneObject* o : shop().totalItemsForSale) {
      const auto* item = o->getComponent<ShopItemProperties>();
      ASSERT_NE(item, nullptr);
      EXPECT_GT(item->itemPrice, 0) << o->name();
      total += item->itemPrice;
      cheapest = std::min(cheapest, item->itemPrice);
    }
  }
  EXPECT_LE(cheapest, 5 * 100) << "a few wins buy the first item";
  EXPECT_LE(total, 5000) << "a tournament prize buys everything";
}

TEST_F(ShopTest, TheSetUpOffersWhatWasBought) {
  store->setInt(profile::kPlayerMoney, 5000);
  load(scene::kConfig);
  EXPECT_FALSE(component<ConfigController>("ConfigController").isAvailableTeam[7]);
  EXPECT_FALSE(component<ConfigController>("ConfigController").isAvailableForm[2]);
  load(scene::kShopTeam);
  buy("shopItem_3");  // item 13: teams 7, 9 and 10
  load(scene::kShopFormation);
  buy("shopItem_1");  // item 1: formation 2
  load(scene::kConfig);
  ConfigController& c = component<ConfigController>("ConfigController");
  for (int team : {7, 9, 10}) EXPECT_TRUE(c.isAvailableTeam[static_cast<size_t>(team)]) << team;
  for (int team : {0, 4, 8}) EXPECT_FALSE(c.isAvailableTeam[static_cast<size_t>(team)]) << team;
  EXPECT_TRUE(c.isAvailableForm[2]);
  EXPECT_FALSE(c.isAvailableForm[3]);
}

// What a card shows is what its purchase gives the set-up: the flags on each team card are
// exactly the teams the set-up offers once that item alone is bought, and the formation card's
// picture is the formation it then offers.
TEST_F(ShopTest, EachCardShowsWhatItsPurchaseGivesTheSetUp) {
  // Whether the object stands on the card of that name.
  const auto onCard = [](const engine::SceneObject* o, const std::string& card) {
    for (; o; o = o->parent())
      if (o->name() == card) return true;
    return false;
  };
  for (const char* shopScene : {scene::kShopTeam, scene::kShopFormation}) {
    const bool teams = std::string(shopScene) == scene::kShopTeam;
    for (const std::string card : {"shopItem_1", "shopItem_2", "shopItem_3"}) {
      SCOPED_TRACE(std::string(shopScene) + " " + card);
      store->inner = engine::MemoryPreferenceStore();
      store->setInt(profile::kPlayerMoney, 5000);
      load(shopScene);
      std::set<int> shownOnCard;
      for (int i = 0; i < (teams ? 21 : 5); ++i) {
        const engine::SceneObject* o = find((teams ? "shopTeam-" : "shopFormation-") + std::to_string(i));
        if (onCard(o, card)) shownOnCard.insert(i);
      }
      EXPECT_FALSE(shownOnCard.empty());
      buy(card);
      load(scene::kConfig);
      const ConfigController& c = component<ConfigController>("ConfigController");
      std::set<int> offered;  // of those locked in a fresh profile
      if (teams) {
        for (int t = 0; t <= 10; ++t)
          if (c.isAvailableTeam[static_cast<size_t>(t)]) offered.insert(t);
      } else {
        for (int f = 2; f <= 4; ++f)
          if (c.isAvailableForm[static_cast<size_t>(f)]) offered.insert(f);
      }
      EXPECT_EQ(shownOnCard, offered);
    }
  }
}

// ---- Coins for videos ----

TEST_F(ShopTest, FreeCoinsArePaidOncePerCompletedVideoAndNotForASkippedOne) {
  store->setInt(profile::kPlayerMoney, 50);
  load(scene::kMenu);
  tap("FreeCoinsBtn");
  runSeconds(0.4);
  ASSERT_TRUE(shown("PopupFreeCash"));
  EXPECT_TRUE(shown("FreeCashOffer"));
  EXPECT_FALSE(shown("FreeCashReward"));
  EXPECT_FALSE(shown("FreeCashNoVideo"));

  // Skipped: nothing paid, the offer stays.
  nets.videoRewarded = adstest::Script::Skip;
  tap("FreeCashWatch");
  runSeconds(0.4);
  nets.closeShown();
  runSeconds(0.2);
  EXPECT_EQ(money(), 50);
  EXPECT_TRUE(shown("FreeCashOffer"));
  EXPECT_FALSE(shown("FreeCashReward"));

  // Watched to the end: paid once, announced, and the menu's balance follows.
  nets.videoRewarded = adstest::Script::Fill;
  tap("FreeCashWatch");
  runSeconds(0.4);
  EXPECT_EQ(money(), 50) << "nothing is paid before the video ends";
  nets.closeShown();
  runSeconds(0.2);
  nets.closeShown();  // nothing left to close: pays nothing more
  runSeconds(0.2);
  EXPECT_EQ(money(), 50 + scenes::kFreeCoinsReward);
  EXPECT_TRUE(shown("FreeCashReward"));
  EXPECT_FALSE(shown("FreeCashOffer"));
  EXPECT_EQ(text("FreeCashAmount"), std::to_string(scenes::kFreeCoinsReward));
  EXPECT_EQ(text("PlayerMoney"), std::to_string(50 + scenes::kFreeCoinsReward));

  // Closed and opened again: back at the offer.
  tap("FreeCashClose");
  runSeconds(0.4);
  EXPECT_FALSE(shown("PopupFreeCash"));
  tap("FreeCoinsBtn");
  runSeconds(0.4);
  EXPECT_TRUE(shown("FreeCashOffer"));
  EXPECT_FALSE(shown("FreeCashReward"));

  // No video ready: the popup says so and nothing is paid.
  nets.videoRewarded = adstest::Script::NoFill;
  tap("FreeCashWatch");
  runSeconds(0.4);
  EXPECT_TRUE(shown("FreeCashNoVideo"));
  EXPECT_FALSE(shown("FreeCashOffer"));
  EXPECT_EQ(money(), 50 + scenes::kFreeCoinsReward);
}

TEST_F(ShopTest, TheCoinStorePaysACompletedVideoAndLeadsBack) {
  store->setInt(profile::kPlayerMoney, 10);
  load(scene::kBuyCoinPack);
  EXPECT_EQ(text("PlayerMoney"), "10");
  tap(std::string(button::coinPack::kWatch));
  runSeconds(0.4);
  nets.closeShown();
  runSeconds(0.1);
  EXPECT_EQ(money(), 10 + scenes::kCoinStoreVideoReward);
  EXPECT_EQ(text("PlayerMoney"), std::to_string(10 + scenes::kCoinStoreVideoReward));
  nets.videoRewarded = adstest::Script::Skip;
  tap(std::string(button::coinPack::kWatch));
  runSeconds(0.4);
  nets.closeShown();
  runSeconds(0.1);
  EXPECT_EQ(money(), 10 + scenes::kCoinStoreVideoReward);

  tap(std::string(button::coinPack::kBack));
  runSeconds(0.9);
  EXPECT_EQ(sceneName(), scene::kBuyCoinPack);
  EXPECT_TRUE(reach(scene::kMenu, 0.2));
  load(scene::kBuyCoinPack);
  key(engine::Key::Escape);
  EXPECT_EQ(sceneName(), scene::kMenu);
}

}  // namespace
}  // namespace fronttest
