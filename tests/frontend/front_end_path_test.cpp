// A new player's whole road by taps alone, on the real scenes: splash, menu, set-up, match,
// pause, restart, menu; and every screen's button list against the objects its builder makes.
#include <set>
#include <string>

#include "engine/physics/collider.h"
#include "frontend/button_names.h"
#include "frontend/front_end_fixture.h"
#include "frontend/pause_manager.h"
#include "frontend/scene_names.h"
#include "profile/profile_keys.h"

namespace fronttest {
namespace {

using FrontEndPathTest = FrontEndFixture;

TEST_F(FrontEndPathTest, SplashToATwoPlayerMatchAndBackToTheMenuByTaps) {
  load(scene::kSplash);
  ASSERT_TRUE(reach(scene::kMenu, 2.5));
  runner.runFrame();
  tap(std::string(button::menu::kTwoPlayers));
  ASSERT_TRUE(reach(scene::kConfig, 1.2));
  runner.runFrame();
  // Player 2 takes team 14 and player 1 formation 1; five minutes.
  for (int i = 0; i < 2; ++i) {
    tap(std::string(button::config::kP2TeamRight));
    runSeconds(0.4);
  }
  tap(std::string(button::config::kP1FormationRight));
  runSeconds(0.4);
  tap(std::string(button::config::kTimeRight));
  runSeconds(0.4);
  tap(std::string(button::config::kStart));
  ASSERT_TRUE(reach(scene::kGame, 0.7));
  runSeconds(1.6);
  EXPECT_EQ(GlobalGameManager::gameMode, 1);
  EXPECT_EQ(GlobalGameManager::gameTimer, 300);
  EXPECT_EQ(store->getInt(profile::kPlayer2Flag), 14);
  EXPECT_TRUE(shown("Player2Flag"));
  EXPECT_FALSE(shown("CpuFlag"));

  // Pause, restart from the panel, pause again and go back to the menu.
  pressOn(std::string(button::pause::kPause));
  release();
  ASSERT_TRUE(component<PauseManager>("PauseManager").isPaused);
  const int loads = runtime.scenes().loadCount();
  tap(std::string(button::pause::kRestart));
  EXPECT_EQ(runtime.scenes().loadCount(), loads + 1);
  EXPECT_EQ(sceneName(), scene::kGame);
  runSeconds(1.6);
  EXPECT_EQ(GlobalGameManager::gameMode, 1);
  EXPECT_EQ(runtime.audio().masterVolume(), 1);
  pressOn(std::string(button::pause::kPause));
  release();
  tap(std::string(button::pause::kMenu));
  ASSERT_EQ(sceneName(), scene::kMenu);
  runner.runFrame();

  // And on to a one-player match from there.
  tap(std::string(button::menu::kOnePlayer));
  ASSERT_TRUE(reach(scene::kConfig, 1.2));
  runner.runFrame();
  tap(std::string(button::config::kStart));
  ASSERT_TRUE(reach(scene::kGame, 0.7));
  runSeconds(1.6);
  EXPECT_EQ(GlobalGameManager::gameMode, 0);
  EXPECT_TRUE(shown("CpuFlag"));
  EXPECT_EQ(runtime.clock.timeScale, 1);
  EXPECT_TRUE(errors.empty());
}

// Every name a screen acts on is carried by a tap target of its scene; on the menu screens every
// tap target is either one of the screen's buttons or a panel that blocks taps on purpose.
TEST_F(FrontEndPathTest, EveryScreensButtonNamesMatchTheObjectsItsBuilderMakes) {
  struct Screen {
    const char* scene;
    std::vector<std::string_view> names;
    bool onlyTheseTakeTaps;
  };
  const std::vector<Screen> screens = {
      {scene::kMenu, {button::menu::kAll.begin(), button::menu::kAll.end()}, true},
      {scene::kDifficulty, {button::difficulty::kAll.begin(), button::difficulty::kAll.end()}, true},
      {scene::kConfig, {button::config::kAll.begin(), button::config::kAll.end()}, true},
      {scene::kGame, {button::pause::kAll.begin(), button::pause::kAll.end()}, false},
      {scene::kTournament, {button::tournament::kAll.begin(), button::tournament::kAll.end()}, true},
      {scene::kShop, {button::shopMenu::kAll.begin(), button::shopMenu::kAll.end()}, true},
      {scene::kShopTeam, {button::shop::kAll.begin(), button::shop::kAll.end()}, true},
      {scene::kShopFormation, {button::shop::kAll.begin(), button::shop::kAll.end()}, true},
      {scene::kBuyCoinPack, {button::coinPack::kAll.begin(), button::coinPack::kAll.end()}, true},
  };
  const std::set<std::string_view> blockers(button::kBlockers.begin(), button::kBlockers.end());
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.scene);
    load(screen.scene);
    std::set<std::string> tappable;
    for (engine::SceneObject* o : scene().objects()) {
      for (const auto& c : o->components()) {
        auto* collider = dynamic_cast<engine::Collider*>(c.get());
        if (collider && collider->raycastTarget && collider->enabled()) tappable.insert(o->name());
      }
    }
    for (std::string_view name : screen.names) EXPECT_TRUE(tappable.count(std::string(name))) << name;
    if (!screen.onlyTheseTakeTaps) continue;
    const std::set<std::string_view> known(screen.names.begin(), screen.names.end());
    for (const std::string& name : tappable) EXPECT_TRUE(known.count(name) || blockers.count(name)) << name;
  }
}

}  // namespace
}  // namespace fronttest
