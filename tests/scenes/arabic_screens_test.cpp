// The game in Arabic as a player sees it: every text drawn on every screen and in every panel
// a screen opens is Arabic, with no Latin word left but those meant to stay; and the loading
// bar fills from the right.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_software_canvas.h"
#include "engine/render/draw_list.h"
#include "frontend/button_names.h"
#include "frontend/front_end_fixture.h"
#include "profile/profile_keys.h"
#include "frontend/scene_names.h"
#include "frontend/texts.h"
#include "ads/generic_popup.h"
#include "ads/rate_us_instance.h"
#include "support/scripted_networks.h"
#include "match/global_game_manager.h"
#include "play/player_controller.h"
#if CARROM_ONLINE
#include "scenes/online_play.h"
#endif

namespace fronttest {
namespace {

// Latin words an Arabic screen shows on purpose: the language switch names the language it
// switches to in that language.
const std::set<std::string> kLatinMeantToStay = {"English"};

// The runs of Latin letters in a UTF-8 text.
std::vector<std::string> latinWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

TEST(LatinWordsTest, FindsEveryRunOfLatinLetters) {
  EXPECT_EQ(latinWords("SCORE: 10"), (std::vector<std::string>{"SCORE"}));
  EXPECT_EQ(latinWords("POCKETED!  أحسنت"), (std::vector<std::string>{"POCKETED"}));
  EXPECT_EQ(latinWords("النتيجة: ٢٥ 3:00"), (std::vector<std::string>{}));
  EXPECT_EQ(latinWords("a-b"), (std::vector<std::string>{"a", "b"}));
}

class ArabicScreensTest : public FrontEndFixture {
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
    pubR::language_option = 1;
  }
  void TearDown() override {
    FrontEndFixture::TearDown();
    AdsManager::installedNetworks = {};
  }

  // Every text the frame shows (the active scene and the survivors above it).
  std::vector<std::string> textsOnScreen() {
    engine::DrawList list;
    runtime.collectDrawList(list);
    std::vector<std::string> texts;
    for (const engine::DrawItem& item : list.items)
      if (item.kind == engine::DrawKind::Text && item.color.a > 0) texts.push_back(item.text);
    return texts;
  }
  // Fails for each Latin word shown that is not meant to stay; returns how many texts were seen.
  size_t expectArabic(const std::string& where) {
    const std::vector<std::string> texts = textsOnScreen();
    for (const std::string& t : texts)
      for (const std::string& w : latinWords(t))
        EXPECT_TRUE(kLatinMeantToStay.count(w)) << where << ": \"" << t << "\" shows the Latin word " << w;
    return texts.size();
  }

  adstest::ScriptedNetworks nets;
};

// A screen in a state the player reaches: the saved profile it opens with, how it is reached
// (loaded, then what the player does on it).
struct ScreenState {
  const char* name;
  std::function<void(testsupport::RecordingStore&)> profile;
  const char* scene;
  std::function<void(ArabicScreensTest&)> act;
};

TEST_F(ArabicScreensTest, EveryScreenAndPanelShowsArabicOnly) {
  const auto none = [](testsupport::RecordingStore&) {};
  const auto nothing = [](ArabicScreensTest&) {};
  const auto oneMatch = [](testsupport::RecordingStore& s) { s.setInt(profile::kGameMode, 0); };
  const auto twoPlayers = [](testsupport::RecordingStore& s) { s.setInt(profile::kGameMode, 1); };
  // The match ends (as its clock or its 19th piece ends it) and the result screen shows.
  const auto finished = [](ArabicScreensTest& t) {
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
  const ScreenState states[] = {
      {"menu", none, scene::kMenu, nothing},
      {"menu help", none, scene::kMenu, [](ArabicScreensTest& t) { t.tap("HelpBtn"); t.runSeconds(0.5); }},
      {"menu exit question", none, scene::kMenu, [](ArabicScreensTest& t) { t.tap("ExitBtn"); t.runSeconds(0.5); }},
      {"menu free coins", none, scene::kMenu, [](ArabicScreensTest& t) { t.tap("FreeCoinsBtn"); t.runSeconds(0.5); }},
      {"difficulty", none, scene::kDifficulty, nothing},
      {"difficulty loading", none, scene::kDifficulty,
       [](ArabicScreensTest& t) { t.tap(std::string(button::difficulty::kEasy)); t.runSeconds(1.2); }},
      {"set-up, one player", oneMatch, scene::kConfig, nothing},
      {"set-up, two players", twoPlayers, scene::kConfig, nothing},
      {"set-up, tournament", tournament, scene::kConfig, nothing},
      {"tournament bracket", tournament, scene::kTournament, nothing},
      {"shop menu", none, scene::kShop, nothing},
      {"team shop", none, scene::kShopTeam, nothing},
      {"formation shop", none, scene::kShopFormation, nothing},
      {"coin store", none, scene::kBuyCoinPack, nothing},
      {"match, one player", oneMatch, scene::kGame, [](ArabicScreensTest& t) { t.runSeconds(2); }},
      {"match, two players", twoPlayers, scene::kGame, [](ArabicScreensTest& t) { t.runSeconds(2); }},
      {"match, paused", oneMatch, scene::kGame,
       [](ArabicScreensTest& t) { t.runSeconds(2); t.tap(std::string(button::pause::kPause)); t.runSeconds(0.5); }},
      {"match, a piece pocketed", oneMatch, scene::kGame,
       [](ArabicScreensTest& t) {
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
       [](ArabicScreensTest& t) {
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
      // CREATE against a server that is not there: the screen says so.
      {"online, create", none, scene::kOnline,
       [](ArabicScreensTest& t) {
         scenes::OnlinePlay::setServer("127.0.0.1:1");
         t.tap("OnlineCreate");
         const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         while (t.text("OnlineCreateStatus") != kArabicTexts.onlineErrors[4] && std::chrono::steady_clock::now() < until) {
           t.runSeconds(0.05);
           std::this_thread::sleep_for(std::chrono::milliseconds(5));
         }
         EXPECT_EQ(t.text("OnlineCreateStatus"), kArabicTexts.onlineErrors[4]);
         scenes::OnlinePlay::end();
         scenes::OnlinePlay::setServer(scenes::OnlinePlay::kDefaultServer);
       }},
#endif
  };
  for (const ScreenState& state : states) {
    SCOPED_TRACE(state.name);
    store->inner = engine::MemoryPreferenceStore();
    state.profile(*store);
    load(state.scene);
    state.act(*this);
    EXPECT_GT(expectArabic(state.name), 0u) << "the screen shows some text";
  }
}

// The popups and the rating prompt outlive every screen: made at launch (in English), they speak
// the language the player picks on the menu later.
TEST_F(ArabicScreensTest, PopupsAndTheRatingPromptFollowTheLanguageChosenAfterThem) {
  pubR::language_option = 0;
  store->setInt(profile::kIsConsentYes, 1);
  load(scene::kConsent);
  load(scene::kMenu);
  ASSERT_NE(GenericPopup::instance, nullptr);
  ASSERT_NE(RateUs_instance::instance, nullptr);
  // The survivors stand in the persistent scene, not in the screen's.
  engine::Scene& survivors = runtime.scenes().persistentScene();
  const auto survivor = [&](const std::string& name) { return survivors.findByNameIncludingInactive(name); };
  const auto up = [&](const std::string& name) { return survivor(name) && survivor(name)->activeInHierarchy(); };
  const auto caption = [&](const std::string& name) {
    auto* l = survivor(name) ? survivor(name)->getComponent<engine::TextLabel>() : nullptr;
    return l ? l->text : std::string("<no label>");
  };
  const auto closeAll = [&] {
    for (const char* panel : {"completePopup", "failPopup", "RatePopup"})
      if (engine::SceneObject* o = survivor(panel)) o->setActive(false);
    runSeconds(0.1);
  };
  const auto paidReward = [&] {
    nets.videoRewarded = adstest::Script::Fill;
    ASSERT_TRUE(ads->ShowRewardedAd("gold", 250));
    runSeconds(0.4);
    nets.closeShown();
    runSeconds(0.2);
    ASSERT_TRUE(up("completePopup"));
  };

  // English first: the ad manager's own words.
  paidReward();
  EXPECT_EQ(caption("completeHeading"), "Congratulations");
  EXPECT_EQ(caption("completeDescription"), "250 cash has been added");
  closeAll();

  // The menu's language button (it names the other language) switches after its press pulse.
  tap(std::string(button::menu::kLanguageEnglish));
  runSeconds(1.1);
  ASSERT_NE(pubR::language_option, 0);
  const TextTable& ar = kArabicTexts;

  paidReward();
  EXPECT_EQ(caption("completeHeading"), ar.adRewardTitle);
  EXPECT_EQ(caption("completeDescription"), "٢٥٠ " + std::string(ar.adRewardLine));
  expectArabic("reward paid");
  closeAll();

  nets.videoRewarded = adstest::Script::NoFill;
  EXPECT_FALSE(ads->ShowRewardedAd("gold", 250));
  runSeconds(0.2);
  ASSERT_TRUE(up("failPopup"));
  EXPECT_EQ(caption("failHeading"), ar.adMissingTitle);
  expectArabic("no video");
  closeAll();

  bool prompted = false;
  for (int offer = 0; offer < 10 && !prompted; ++offer) prompted = RateUs_instance::instance->CheckRateUS();
  ASSERT_TRUE(prompted);
  runSeconds(RateUs_instance::instance->Laterdelay + 0.5);  // LATER shows after its delay
  ASSERT_TRUE(up("RateLater"));
  expectArabic("rating prompt");
  closeAll();
}

// The loading bar of the difficulty screen, drawn: one step of filling more changes the pixels
// of the bar's left half in English and of its right half in Arabic.
TEST_F(ArabicScreensTest, TheLoadingBarFillsFromTheReadingSide) {
  std::string error;
  auto canvas = engine::SdlSoftwareCanvas::create(640, 360, error);
  ASSERT_TRUE(canvas) << error;
  struct Case {
    int language;
    bool fromRight;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.language);
    pubR::language_option = c.language;
    load(scene::kDifficulty);
    tap(std::string(button::difficulty::kEasy));
    const engine::SceneObject* bar = find("LoadingBar");
    ASSERT_NE(bar, nullptr);
    // Quarter points of the bar: one step (0.2 of it) fills the outer quarter's inner end.
    const engine::Vec3 at = bar->position();
    const float half = 10;
    const auto column = [&](float fraction) {
      const engine::Vec2 px = scene().camera().worldToScreen({at.x + fraction * half, at.y, 0});
      return canvas->pixel(static_cast<int>(px.x), canvas->height() - 1 - static_cast<int>(px.y));
    };
    engine::DrawList list;
    const auto frame = [&] {
      runtime.collectDrawList(list);
      canvas->draw(list, scene().camera());
      return std::pair{column(-0.5f), column(0.5f)};  // left and right quarters
    };
    runSeconds(1.1);  // one step: 0.2 of the bar
    const auto [leftBefore, rightBefore] = frame();
    runSeconds(1.0);  // two steps: 0.4, over the quarter of the reading side
    const auto [leftAfter, rightAfter] = frame();
    EXPECT_EQ(leftAfter != leftBefore, !c.fromRight);
    EXPECT_EQ(rightAfter != rightBefore, c.fromRight);
  }
}

}  // namespace
}  // namespace fronttest
