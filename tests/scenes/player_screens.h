// The screens a player reaches, each in a state a player gets it into: the saved profile it
// opens with, the scene loaded, and what the player does on it. Tests that look at every screen
// as a player sees it (its language, the size of its texts) walk this one list.
#pragma once

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "ads/generic_popup.h"
#include "frontend/button_names.h"
#include "frontend/front_end_fixture.h"
#include "frontend/scene_names.h"
#include "frontend/texts.h"
#include "match/global_game_manager.h"
#include "play/player_controller.h"
#include "profile/profile_keys.h"
#include "support/scripted_networks.h"
#if CARROM_ONLINE
#include "scenes/online_play.h"
#endif

namespace fronttest {

// The front end with the scripted advert networks installed, as the game starts it.
class PlayerScreensTest : public FrontEndFixture {
 public:
  // What the screen states below do.
  using FrontEndFixture::runSeconds;
  using FrontEndFixture::scene;
  using FrontEndFixture::tap;
  using FrontEndFixture::text;

 protected:
  void SetUp() override {
    AdsManager::installedNetworks = nets.all();
    FrontEndFixture::SetUp();
  }
  void TearDown() override {
    FrontEndFixture::TearDown();
    AdsManager::installedNetworks = {};
  }

  adstest::ScriptedNetworks nets;
};

// A screen in a state the player reaches: the saved profile it opens with, how it is reached
// (loaded, then what the player does on it).
struct ScreenState {
  const char* name;
  std::function<void(testsupport::RecordingStore&)> profile;
  const char* scene;
  std::function<void(PlayerScreensTest&)> act;
};

// Every screen and panel of the game, the match's moments among them.
inline std::vector<ScreenState> playerScreenStates() {
  const auto none = [](testsupport::RecordingStore&) {};
  const auto nothing = [](PlayerScreensTest&) {};
  const auto oneMatch = [](testsupport::RecordingStore& s) { s.setInt(profile::kGameMode, 0); };
  const auto twoPlayers = [](testsupport::RecordingStore& s) { s.setInt(profile::kGameMode, 1); };
  // The match ends (as its clock or its 19th piece ends it) and the result screen shows.
  const auto finished = [](PlayerScreensTest& t) {
    t.runSeconds(2);
    GlobalGameManager::gameIsFinished = true;
    t.scene().findWithTag("GameController")->getComponent<GlobalGameManager>()->manageGameFinishState();
    t.runSeconds(0.5);
  };
  const auto classicMatch = [](testsupport::RecordingStore& s) {
    s.setInt(profile::kGameMode, 0);
    s.setInt(profile::kRules, 1);
  };
  const auto tournament = [](testsupport::RecordingStore& s) {
    s.setInt(profile::kIsTournament, 1);
    s.setInt(profile::kGameMode, 0);
  };
  return {
      {"menu", none, scene::kMenu, nothing},
      {"menu help", none, scene::kMenu, [](PlayerScreensTest& t) { t.tap("HelpBtn"); t.runSeconds(0.5); }},
      {"menu help classic", none, scene::kMenu,
       [](PlayerScreensTest& t) { t.tap("HelpBtn"); t.runSeconds(0.3); t.tap("HelpClassic"); t.runSeconds(0.5); }},
      {"menu exit question", none, scene::kMenu, [](PlayerScreensTest& t) { t.tap("ExitBtn"); t.runSeconds(0.5); }},
      {"menu free coins", none, scene::kMenu, [](PlayerScreensTest& t) { t.tap("FreeCoinsBtn"); t.runSeconds(0.5); }},
      {"difficulty", none, scene::kDifficulty, nothing},
      {"difficulty loading", none, scene::kDifficulty,
       [](PlayerScreensTest& t) { t.tap(std::string(button::difficulty::kEasy)); t.runSeconds(1.2); }},
      {"set-up, one player", oneMatch, scene::kConfig, nothing},
      {"set-up, two players", twoPlayers, scene::kConfig, nothing},
      {"set-up, tournament", tournament, scene::kConfig, nothing},
      {"tournament bracket", tournament, scene::kTournament, nothing},
      {"shop menu", none, scene::kShop, nothing},
      {"team shop", none, scene::kShopTeam, nothing},
      {"formation shop", none, scene::kShopFormation, nothing},
      {"coin store", none, scene::kBuyCoinPack, nothing},
      {"match, one player", oneMatch, scene::kGame, [](PlayerScreensTest& t) { t.runSeconds(2); }},
      {"match, two players", twoPlayers, scene::kGame, [](PlayerScreensTest& t) { t.runSeconds(2); }},
      {"match, paused", oneMatch, scene::kGame,
       [](PlayerScreensTest& t) { t.runSeconds(2); t.tap(std::string(button::pause::kPause)); t.runSeconds(0.5); }},
      {"match, a piece pocketed", oneMatch, scene::kGame,
       [](PlayerScreensTest& t) {
         t.runSeconds(2);
         // The pocketing sequence's banner, as a dropped piece starts it.
         GlobalGameManager* gm = t.scene().findWithTag("GameController")->getComponent<GlobalGameManager>();
         gm->startTask(gm->managePostGoal(""));
         t.runSeconds(0.6);
       }},
      {"match, result", oneMatch, scene::kGame, finished},
      {"match, two players, result", twoPlayers, scene::kGame, finished},
      {"tournament match, result", tournament, scene::kGame, finished},
      // Classic: the colours, the men left, the board, a stroke's notice and the result's boards.
      {"classic match, a foul", classicMatch, scene::kGame,
       [](PlayerScreensTest& t) {
         t.runSeconds(2);
         GlobalGameManager* gm = t.scene().findWithTag("GameController")->getComponent<GlobalGameManager>();
         gm->OnShootButton();
         gm->Striker->setPosition(t.scene().findByNameIncludingInactive("LeftTop")->position());
         gm->Striker->getComponent<playerController>()->startTask(gm->managePostShoot("Player"));
         t.runSeconds(6);
       }},
      {"classic match, result", classicMatch, scene::kGame, finished},
#if CARROM_ONLINE
      {"online", none, scene::kOnline, nothing},
      // CREATE against a server that is not there: the screen says so, in the screen's language.
      {"online, create", none, scene::kOnline,
       [](PlayerScreensTest& t) {
         scenes::OnlinePlay::setServer("127.0.0.1:1");
         t.tap("OnlineCreate");
         const auto said = [&t] {
           const std::string status = t.text("OnlineCreateStatus");
           return status == kEnglishTexts.onlineErrors[4] || status == kArabicTexts.onlineErrors[4];
         };
         const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         while (!said() && std::chrono::steady_clock::now() < until) {
           t.runSeconds(0.05);
           std::this_thread::sleep_for(std::chrono::milliseconds(5));
         }
         EXPECT_TRUE(said()) << t.text("OnlineCreateStatus");
         scenes::OnlinePlay::end();
         scenes::OnlinePlay::setServer(scenes::OnlinePlay::kDefaultServer);
       }},
#endif
  };
}

}  // namespace fronttest
