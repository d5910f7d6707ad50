// The splash, the main menu and the difficulty screen, as a player meets them.
#include <climits>
#include <string>

#include "engine/device/device.h"
#include "frontend/button_names.h"
#include "frontend/config_controller.h"
#include "frontend/difficulty_manager.h"
#include "frontend/front_end_fixture.h"
#include "frontend/menu_controller.h"
#include "frontend/scene_names.h"
#include "frontend/store_links.h"
#include "profile/profile_keys.h"

namespace fronttest {
namespace {

namespace names = button::menu;
using MenuTest = FrontEndFixture;

TEST_F(MenuTest, SplashOpensTheMenuAfterTwoSeconds) {
  load(scene::kSplash);
  EXPECT_EQ(sceneName(), scene::kSplash);
  runSeconds(1.9);
  EXPECT_EQ(sceneName(), scene::kSplash);
  EXPECT_TRUE(reach(scene::kMenu, 0.2));
}

TEST_F(MenuTest, ShowsWinsAndBalanceAndAsksForItsBanner) {
  load(scene::kMenu);
  EXPECT_EQ(text("PlayerWins"), "0");
  EXPECT_EQ(text("PlayerMoney"), "0");
  EXPECT_EQ(ads->requestBannerCalls, 1);
  EXPECT_TRUE(runtime.device.screenKeptOn());
  store->setInt(profile::kPlayerWins, 7);
  store->setInt(profile::kPlayerMoney, 12345);
  runtime.clock.timeScale = 0;  // as a match left paused would leave it
  load(scene::kMenu);
  EXPECT_EQ(text("PlayerWins"), "7");
  EXPECT_EQ(text("PlayerMoney"), "12345");
  EXPECT_EQ(runtime.clock.timeScale, 1);
}

TEST_F(MenuTest, CountsBelowZeroThatNoMatchWritesShowAsZero) {
  struct Case {
    int saved;
    const char* wins;   // shortened past six digits, to stay clear of the "WINS" caption
    const char* money;  // the balance has room for every digit
  };
  for (const Case c : {Case{5, "5", "5"}, Case{-1, "0", "0"}, Case{INT_MIN, "0", "0"}, Case{999999, "999999", "999999"},
                       Case{1234567, "1.2M", "1234567"}, Case{INT_MAX, "2.1B", "2147483647"}}) {
    SCOPED_TRACE(c.saved);
    store->setInt(profile::kPlayerWins, c.saved);
    store->setInt(profile::kPlayerMoney, c.saved);
    load(scene::kMenu);
    EXPECT_EQ(text("PlayerWins"), c.wins);
    EXPECT_EQ(text("PlayerMoney"), c.money);
  }
}

TEST_F(MenuTest, ModeButtonsSaveTheirKeysBeforeTheWait) {
  standIn(scene::kTournament);
  struct Case {
    std::string_view button;
    int gameMode, isTournament;
  };
  for (const Case c : {Case{names::kOnePlayer, 0, 0}, Case{names::kTwoPlayers, 1, 0}, Case{names::kTournament, 0, 1}}) {
    SCOPED_TRACE(std::string(c.button));
    store->setInt(profile::kGameMode, 7);
    store->setInt(profile::kIsTournament, 7);
    load(scene::kMenu);
    store->writes.clear();
    const int sounds = taps();
    tap(std::string(c.button));
    EXPECT_EQ(store->writes, (std::vector<std::string>{"GameMode", "IsTournament"}));
    EXPECT_EQ(store->getInt(profile::kGameMode), c.gameMode);
    EXPECT_EQ(store->getInt(profile::kIsTournament), c.isTournament);
    EXPECT_EQ(taps(), sounds + 1);
    runSeconds(0.95);
    EXPECT_EQ(sceneName(), scene::kMenu);
    EXPECT_TRUE(reach(scene::kConfig, 0.1));
  }
}

// A finger that went down on the screen before (whose press opened this one, as the pause
// panel's MENU opens the menu at once) and lifts here taps nothing; the next whole tap does.
TEST_F(MenuTest, AReleaseWhosePressCameBeforeTheMenuOpenedTapsNothing) {
  standIn(scene::kTournament);
  standIn("Before");
  load(scene::kMenu);
  const engine::Vec2 px = screenOf(std::string(names::kTournament));
  load("Before");
  store->setInt(profile::kIsTournament, 0);
  runner.pointerDown(px);
  runner.runFrame();
  ASSERT_TRUE(runtime.scenes().loadNow(scene::kMenu));
  runner.pointerUp(px);
  runner.runFrame();
  runSeconds(1.2);
  EXPECT_EQ(sceneName(), scene::kMenu);
  EXPECT_EQ(store->getInt(profile::kIsTournament), 0);
  tapAt(px);
  EXPECT_EQ(store->getInt(profile::kIsTournament), 1);
}

TEST_F(MenuTest, ShopAndCoinButtonsAreLiveAndOpenTheirScreens) {
  load(scene::kMenu);
  // The tournament, shop and coin screens are all part of the game: their buttons are live.
  for (std::string_view b : {names::kTournament, names::kShop, names::kBuyCoins})
    EXPECT_FALSE(shown(std::string(b) + "-Unavailable")) << b;
  EXPECT_TRUE(errors.empty());
  for (std::string_view b : {names::kShop, names::kBuyCoins, names::kCoinStatus}) {
    SCOPED_TRACE(std::string(b));
    load(scene::kMenu);
    EXPECT_FALSE(shown(std::string(b) + "-Unavailable"));
    tap(std::string(b));
    EXPECT_EQ(sceneName(), scene::kMenu);
    EXPECT_TRUE(reach(std::string(b) == names::kShop ? scene::kShop : scene::kBuyCoinPack, 1.1));
  }
}

TEST_F(MenuTest, LanguageButtonsSwapEveryLabelOfEveryOpenScreen) {
  load(scene::kMenu);
  MenuController& menu = component<MenuController>("MenuController");
  EXPECT_TRUE(shown(std::string(names::kLanguageEnglish)));
  EXPECT_FALSE(shown(std::string(names::kLanguageArabic)));
  tap(std::string(names::kLanguageEnglish));
  runSeconds(0.9);
  EXPECT_EQ(pubR::language_option, 0);
  runSeconds(0.2);
  EXPECT_EQ(pubR::language_option, 1);
  EXPECT_FALSE(shown(std::string(names::kLanguageEnglish)));
  EXPECT_TRUE(shown(std::string(names::kLanguageArabic)));
  int arabic = 0;
  for (size_t i = 0; i < menu.eng_text.size(); ++i) {
    if (!menu.eng_text[i]) continue;
    EXPECT_FALSE(menu.eng_text[i]->activeSelf()) << menu.eng_text[i]->name();
    EXPECT_TRUE(menu.arab_text[i]->activeSelf()) << menu.arab_text[i]->name();
    ++arabic;
  }
  EXPECT_GT(arabic, 20);

  // The next screens open in Arabic, and back on the menu the button shown is the one that
  // switches to English.
  tap(std::string(names::kOnePlayer));
  ASSERT_TRUE(reach(scene::kConfig, 1.1));
  runner.runFrame();
  EXPECT_TRUE(shown("p1Country-Ar"));
  EXPECT_FALSE(shown("p1Country-En"));
  EXPECT_EQ(text("p1Country-Ar"), "غانا");
  EXPECT_TRUE(shown("arab_3_min"));
  EXPECT_FALSE(shown("gameTimeLabel"));
  load(scene::kMenu);
  EXPECT_TRUE(shown(std::string(names::kLanguageArabic)));
  EXPECT_TRUE(shown("gameMode_1-Ar"));
  tap(std::string(names::kLanguageArabic));
  runSeconds(1.1);
  EXPECT_EQ(pubR::language_option, 0);
  EXPECT_TRUE(shown("gameMode_1-En"));
  EXPECT_TRUE(shown(std::string(names::kLanguageEnglish)));
}

TEST_F(MenuTest, ExitAsksFirstAndTheConfirmationKeepsTapsOffTheMenu) {
  load(scene::kMenu);
  EXPECT_FALSE(shown("PopupExit"));
  tap("ExitBtn");
  EXPECT_TRUE(shown("PopupExit"));
  EXPECT_EQ(taps(), 1);
  runSeconds(0.3);
  // A tap where a mode button lies behind the popup does nothing.
  store->writes.clear();
  tap(std::string(names::kOnePlayer));
  runSeconds(1.2);
  EXPECT_TRUE(store->writes.empty());
  EXPECT_EQ(sceneName(), scene::kMenu);
  tap("ExitNo");
  EXPECT_FALSE(shown("PopupExit"));
  EXPECT_FALSE(runtime.device.quitRequested());
  runSeconds(0.3);
  tap("ExitBtn");
  runSeconds(0.3);
  tap(std::string(names::kQuit));
  runSeconds(0.9);
  EXPECT_FALSE(runtime.device.quitRequested());
  runSeconds(0.2);
  EXPECT_TRUE(runtime.device.quitRequested());
}

TEST_F(MenuTest, HelpLinksAndQuickPlay) {
  load(scene::kMenu);
  tap("HelpBtn");
  EXPECT_TRUE(shown("Help"));
  EXPECT_EQ(ads->onClickPlayCalls, 1);
  EXPECT_FALSE(text("HelpLine-3-En").empty());
  runSeconds(0.3);
  tap("HelpClose");
  EXPECT_FALSE(shown("Help"));
  runSeconds(0.3);

  tap("RateBtn");
  EXPECT_EQ(runtime.device.lastOpenedUrl(), std::string(links::kRateUsPrefix) + runtime.device.packageId);
  runSeconds(0.3);
  tap("PrivacyBtn");
  EXPECT_EQ(runtime.device.lastOpenedUrl(), links::kMakerPage);
  runSeconds(0.3);

  tap("QuickPlayBtn");
  EXPECT_TRUE(shown("Loading"));
  runSeconds(1.9);
  EXPECT_EQ(sceneName(), scene::kMenu);
  ASSERT_TRUE(reach(scene::kDifficulty, 0.2));
  EXPECT_EQ(ads->onClickPlayCalls, 2);
}

TEST_F(MenuTest, HelpHasAPageOfRulesForEachMatch) {
  load(scene::kMenu);
  tap("HelpBtn");
  // Two pages of rules: the Points match's, then the Classic match's by its tab; how to shoot
  // stays on both.
  EXPECT_TRUE(shown("HelpLine-4-En"));
  EXPECT_FALSE(shown("HelpClassicLine-0-En"));
  runSeconds(0.3);
  tap("HelpClassic");
  runSeconds(0.3);
  EXPECT_TRUE(shown("HelpClassicLine-0-En"));
  EXPECT_FALSE(shown("HelpLine-4-En"));
  EXPECT_TRUE(shown("HelpLine-3-En"));
  tap("HelpPoints");
  runSeconds(0.3);
  EXPECT_TRUE(shown("HelpLine-4-En"));
  EXPECT_FALSE(shown("HelpClassicLine-0-En"));
  tap("HelpClose");
  runSeconds(0.3);
  // Opened again after Classic was chosen in the set-up, the help starts on the Classic page.
  store->setInt(profile::kRules, 1);
  tap("HelpBtn");
  runSeconds(0.3);
  EXPECT_TRUE(shown("HelpClassicLine-0-En"));
  EXPECT_FALSE(shown("HelpLine-4-En"));
  tap("HelpClose");
  runSeconds(0.3);
}

TEST_F(MenuTest, DifficultyBarStepsFiveTimesThenTheMatchLoadsOnce) {
  load(scene::kDifficulty);
  auto& manager = component<DifficultyManager>("DifficultyManager");
  EXPECT_FALSE(shown("LoadingImage"));
  tap(std::string(button::difficulty::kMedium));
  EXPECT_TRUE(shown("LoadingImage"));
  EXPECT_EQ(ads->gameCompleteCalls, 1);
  EXPECT_EQ(ads->destroyBannersCalls, 1);
  // A second press after the pulse starts a second bar; the first to fill loads the match.
  runSeconds(0.5);
  tap(std::string(button::difficulty::kHard));
  EXPECT_EQ(ads->pauseCalls, 1);
  const int loads = runtime.scenes().loadCount();
  std::vector<float> fills;
  for (int second = 1; second <= 4; ++second) {
    runUntil([&] { return manager.LoadingBar->fillAmount >= 0.2f * static_cast<float>(second) - 1e-4f; }, 1.1);
    fills.push_back(manager.LoadingBar->fillAmount);
  }
  EXPECT_NEAR(fills[0], 0.2f, 1e-5);
  EXPECT_NEAR(fills[3], 0.8f, 1e-5);
  ASSERT_TRUE(reach(scene::kGame, 1.2));
  EXPECT_EQ(runtime.scenes().loadCount(), loads + 1);
  runSeconds(1);
  EXPECT_EQ(runtime.scenes().loadCount(), loads + 1);
}

TEST_F(MenuTest, DifficultyFillsAtOneSecondSteps) {
  load(scene::kDifficulty);
  auto& manager = component<DifficultyManager>("DifficultyManager");
  tap(std::string(button::difficulty::kEasy));
  const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f};
  for (float e : expected) {
    runSeconds(1.0);
    EXPECT_NEAR(manager.LoadingBar->fillAmount, e, 1e-5);
    EXPECT_EQ(sceneName(), scene::kDifficulty);
  }
  EXPECT_TRUE(reach(scene::kGame, 1.05));
}

}  // namespace
}  // namespace fronttest
