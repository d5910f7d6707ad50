// The desktop's test adverts: they cover the game, whose frames stand still under them and go
// on exactly where they stopped; one at a time; and the whole first launch driven by taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/desktop_networks.h"
#include "ads/generic_popup.h"
#include "ads/rate_us_instance.h"
#include "engine/core/log.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "frontend/button_names.h"
#include "frontend/pause_manager.h"
#include "frontend/pub_r.h"
#include "frontend/scene_names.h"
#include "match/global_game_manager.h"
#include "match/match_fixture.h"
#include "scenes/scene_registry.h"

namespace adstest {
namespace {

constexpr float kFrame = engine::HeadlessRunner::kDefaultFrameSeconds;

// Counts what a game's frame does: updates, a task's resumptions.
class FrameCounter final : public engine::Component {
 public:
  int updates = 0;
  int taskSteps = 0;
  void start() override { startTask(tick()); }
  void update() override { ++updates; }

 private:
  engine::Task tick() {
    for (;;) {
      co_await engine::WaitSeconds{0.1};
      ++taskSteps;
    }
  }
};

class DesktopAdvertsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    matchtest::resetStaticsToProcessStart();
    pubR::language_option = 0;
    engine::log::setCapture([this](engine::LogLevel level, std::string_view line) {
      lines.emplace_back(line);
      if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    AdsManager::installedNetworks = nets.all();
  }
  void TearDown() override {
    engine::log::setCapture({});
    AdsManager::installedNetworks = {};
  }
  void runSeconds(double s) { runner.runFrames(static_cast<int>(s / kFrame + 0.5)); }
  bool reach(const std::string& name, double maxSeconds) {
    return runner.runUntil([&] { return runtime.scenes().activeSceneName() == name; },
                           static_cast<int>(maxSeconds / kFrame) + 1);
  }
  // A tap on an object of the survivors' layer or, failing that, of the active scene.
  void tap(engine::SceneObject& o) {
    const bool onLayer = &o.scene() == &runtime.scenes().persistentScene();
    const engine::Vec2 px = onLayer ? runtime.screenLayerCamera().worldToScreen(o.position()) : runner.screenOf(o.position());
    runner.pointerDown(px);
    runner.runFrame();
    runner.pointerUp(px);
    runner.runFrame();
  }
  engine::SceneObject* find(const std::string& name) {
    if (auto* o = runtime.scenes().persistentScene().findByName(name)) return o;
    engine::Scene* s = runtime.scenes().activeScene();
    if (auto* o = s ? s->findByName(name) : nullptr) return o;
    return runtime.scenes().persistentScene().findByNameIncludingInactive(name);
  }
  void tapNamed(const std::string& name) {
    engine::SceneObject* o = find(name);
    ASSERT_NE(o, nullptr) << name;
    tap(*o);
  }
  int logged(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
  }

  engine::Runtime runtime;
  engine::HeadlessRunner runner{runtime};
  ads::DesktopAdNetworks nets{runtime, ads::DesktopBehaviour::Fill};
  std::vector<std::string> lines, errors;
};

TEST_F(DesktopAdvertsTest, TheGameStandsStillUnderATestAdvertAndGoesOnWhereItStopped) {
  FrameCounter* counter = nullptr;
  bool sceneTapped = false;
  runtime.scenes().registerScene("Play", [&](engine::Scene& s) {
    counter = &s.createObject("Counter").addComponent<FrameCounter>();
    engine::SceneObject& b = s.createObject("SceneButton");
    b.setLocalScale({30, 20, 1});
    b.addComponent<engine::Button>().onClick = [&] { sceneTapped = true; };
  });
  ASSERT_TRUE(runtime.scenes().loadNow("Play"));
  int closed = 0;
  ads::RequestAdEvents events;
  events.closed = [&] { ++closed; };
  auto first = nets.createInterstitial("unit", events);
  first->load({});
  runSeconds(1.0);
  ASSERT_TRUE(first->isLoaded());
  auto second = nets.createInterstitial("unit", {});
  second->load({});
  runSeconds(1.0);

  first->show();
  ASSERT_TRUE(nets.covering());
  // A second advert asked for in the same moment is refused: the player sees one.
  second->show();
  EXPECT_EQ(logged("Test advert refused: another advert covers the screen (Request network · interstitial)"), 1);
  EXPECT_EQ(nets.shownTitle(), "Request network · interstitial");

  const double time = runtime.clock.time();
  const uint64_t frames = runtime.clock.frameCount();
  const int updates = counter->updates, steps = counter->taskSteps;
  runSeconds(2.0);
  // A press on the shade reaches nothing of the game.
  tapNamed("TestAdvert-Shade");
  EXPECT_EQ(runtime.clock.time(), time);
  EXPECT_EQ(runtime.clock.frameCount(), frames);
  EXPECT_EQ(counter->updates, updates);
  EXPECT_EQ(counter->taskSteps, steps);
  EXPECT_FALSE(sceneTapped);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(runtime.audio().masterVolume(), 0);  // silent under the cover

  tapNamed("TestAdvert-Close");
  EXPECT_FALSE(nets.covering());
  runner.runFrame();
  EXPECT_EQ(closed, 1);  // at the frame boundary after the close
  EXPECT_EQ(runtime.audio().masterVolume(), 1);
  EXPECT_NEAR(runtime.clock.time(), time + kFrame, 1e-6);  // one game frame since the cover went
  runSeconds(1.0);
  EXPECT_GT(counter->taskSteps, steps);
  // The game's buttons answer again.
  tapNamed("SceneButton");
  EXPECT_TRUE(sceneTapped);
}

// A rewarded video counts down under its cover; skipped it pays nothing, watched it pays.
TEST_F(DesktopAdvertsTest, ARewardedTestVideoPaysOnlyWhenWatchedToItsEnd) {
  runtime.scenes().registerScene("Play", [](engine::Scene& s) { s.createObject("Nothing"); });
  ASSERT_TRUE(runtime.scenes().loadNow("Play"));
  std::vector<ads::ShowResult> results;
  nets.initialize("game", true);
  runSeconds(1.0);
  ASSERT_TRUE(nets.isReady("rewardedVideo"));
  nets.show("rewardedVideo", [&](ads::ShowResult r) { results.push_back(r); });
  runSeconds(1.0);
  EXPECT_EQ(find("TestAdvert-Close")->activeInHierarchy(), false);
  tapNamed("TestAdvert-Skip");
  runner.runFrame();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], ads::ShowResult::Skipped);
  runSeconds(1.0);
  nets.show("rewardedVideo", [&](ads::ShowResult r) { results.push_back(r); });
  runSeconds(ads::DesktopAdNetworks::kRewardedSeconds + 0.2);
  ASSERT_TRUE(find("TestAdvert-Close")->activeInHierarchy());
  tapNamed("TestAdvert-Close");
  runner.runFrame();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1], ads::ShowResult::Finished);
}

// A fresh profile by taps: the consent question, the splash, the menu with its banner, a match
// without the banner, a pause with one interstitial closed by tap, and the match's end with
// another.
TEST_F(DesktopAdvertsTest, AFirstLaunchByTapsFromConsentToAMatchEndWithAnInterstitial) {
  scenes::registerAllScenes(runtime.scenes());
  ASSERT_TRUE(runtime.scenes().loadNow(scenes::firstSceneName()));
  runner.runFrame();
  ASSERT_NE(AdsManager::instance, nullptr);
  ASSERT_TRUE(find("ConsentPanel")->activeInHierarchy());
  runSeconds(4.0);  // it waits for an answer
  EXPECT_EQ(runtime.scenes().activeSceneName(), scene::kConsent);
  EXPECT_FALSE(AdsManager::instance->setUpDone());

  tapNamed("ConsentAccept");
  EXPECT_EQ(runtime.prefs().getInt("isConsentYes", -1), 1);
  EXPECT_TRUE(AdsManager::instance->setUpDone());
  ASSERT_TRUE(reach(scene::kSplash, 1.2));
  ASSERT_TRUE(reach(scene::kMenu, 2.5));
  runSeconds(1.0);
  EXPECT_TRUE(nets.requestBannerShown());

  tapNamed(std::string(button::menu::kOnePlayer));
  ASSERT_TRUE(reach(scene::kConfig, 1.2));
  runner.runFrame();
  tapNamed(std::string(button::config::kStart));
  ASSERT_TRUE(reach(scene::kGame, 0.7));
  runSeconds(1.6);
  EXPECT_FALSE(nets.requestBannerShown());

  // Pausing asks for two interstitials, the video service's first: the player sees that one
  // alone, and closes it.
  tapNamed(std::string(button::pause::kPause));
  ASSERT_TRUE(nets.covering());
  EXPECT_EQ(nets.shownTitle(), "Video service · video");
  EXPECT_EQ(logged("Test advert refused: another advert covers the screen (Request network · interstitial)"), 1);
  tapNamed("TestAdvert-Close");
  EXPECT_FALSE(nets.covering());
  runner.runFrame();
  EXPECT_EQ(logged("Test advert closed: Video service · video"), 1);
  auto* pause = runtime.scenes().activeScene()->findByNameIncludingInactive("PauseManager");
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(pause->getComponent<PauseManager>()->isPaused);
  runSeconds(1.0);  // a new interstitial loads

  // The match ends: an interstitial covers the end screen, and closes.
  auto* gm = runtime.scenes().activeScene()->findByNameIncludingInactive("GameController")->getComponent<GlobalGameManager>();
  pause->getComponent<PauseManager>()->UnPauseGame();
  runner.runFrame();
  GlobalGameManager::WhiteGeeti = 50;
  gm->manageGameFinishState();
  ASSERT_TRUE(runner.runUntil([&] { return nets.covering(); }, 600));
  tapNamed("TestAdvert-Close");
  EXPECT_FALSE(nets.covering());
  runSeconds(0.5);
  EXPECT_EQ(logged("Test advert closed: Request network · interstitial"), 1);
  EXPECT_EQ(logged("HandleInterstitialClosed event received"), 1);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Each behaviour of the command line's --ads: when a load answers, and how.
TEST(DesktopBehaviourTest, EachBehaviourAnswersItsLoadsAsItSays) {
  struct Case {
    const char* name;
    double answeredBy;  // seconds
    const char* answer;
  };
  const Case cases[] = {{"fill", 0.6, "loaded"},
                        {"no-fill", 0.6, "failed: No fill"},
                        {"fail", 0.6, "failed: Network error (desktop test networks set to fail)"},
                        {"slow", 6.1, "loaded"},
                        {"skip", 0.6, "loaded"},
                        {"capped", 0.6, "loaded"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads::DesktopBehaviour b{};
    ASSERT_TRUE(ads::parseDesktopBehaviour(c.name, b));
    engine::Runtime rt;
    engine::HeadlessRunner run{rt};
    ads::DesktopAdNetworks desktop{rt, b};
    std::string answer;
    ads::RequestAdEvents events;
    events.loaded = [&] { answer = "loaded"; };
    events.failedToLoad = [&](const std::string& m) { answer = "failed: " + m; };
    auto ad = desktop.createInterstitial("unit", events);
    ad->load({});
    EXPECT_EQ(answer, "");  // never inside the call
    run.runSeconds(c.answeredBy - 0.2);
    EXPECT_EQ(answer, "");
    run.runSeconds(0.3);
    EXPECT_EQ(answer, c.answer);
  }
  ads::DesktopBehaviour b{};
  EXPECT_FALSE(ads::parseDesktopBehaviour("always", b));
}

TEST(DesktopBehaviourTest, SkipCutsRewardedVideosShortAndTheyPayNothing) {
  engine::Runtime rt;
  engine::HeadlessRunner run{rt};
  rt.scenes().registerScene("Play", [](engine::Scene& s) { s.createObject("Nothing"); });
  ASSERT_TRUE(rt.scenes().loadNow("Play"));
  ads::DesktopAdNetworks desktop{rt, ads::DesktopBehaviour::Skip};
  desktop.initialize("game", true);
  run.runSeconds(0.6);
  std::vector<ads::ShowResult> results;
  desktop.show("rewardedVideo", [&](ads::ShowResult r) { results.push_back(r); });
  EXPECT_TRUE(desktop.covering());
  run.runSeconds(ads::DesktopAdNetworks::kSkipAfterSeconds + 0.1);
  EXPECT_FALSE(desktop.covering());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], ads::ShowResult::Skipped);
}

// A prompt or popup asked for while an advert covers the screen waits under it, unseen, and
// opens once the advert has closed, with LATER's delay counted from then. (Opened at once, the
// prompt hid the advert's CLOSE while the game stood still.)
TEST_F(DesktopAdvertsTest, PromptsAndPopupsAskedForUnderAnAdvertWaitForItToClose) {
  scenes::registerAllScenes(runtime.scenes());
  runtime.prefs().setInt("isConsentYes", 0);
  ASSERT_TRUE(runtime.scenes().loadNow(scenes::firstSceneName()));
  ASSERT_TRUE(reach(scene::kMenu, 6.0));
  engine::SceneObject* prompt = find("RatePopup");
  engine::SceneObject* later = runtime.scenes().persistentScene().findByNameIncludingInactive("RateLater");
  ASSERT_NE(prompt, nullptr);
  ASSERT_NE(later, nullptr);
  ASSERT_NE(RateUs_instance::instance, nullptr);
  RateUs_instance::instance->rateUScount = RateUs_instance::instance->displayPopupAfter;  // the next opening asks

  // An advert covers the screen as the menu opens again (as MENU from the pause does): the
  // menu's first frame runs under it.
  ASSERT_TRUE(nets.present("Request network", "interstitial", false, {}));
  ASSERT_TRUE(runtime.scenes().loadNow(scene::kMenu));
  ASSERT_TRUE(GenericPopup::instance->ShowPopup("complete", "DONE", "A reward", false));
  runSeconds(8.0);
  EXPECT_TRUE(nets.covering());
  EXPECT_FALSE(prompt->activeInHierarchy());
  EXPECT_FALSE(find("completePopup")->activeInHierarchy());

  tapNamed("TestAdvert-Close");
  EXPECT_FALSE(nets.covering());
  runner.runFrames(2);
  EXPECT_TRUE(prompt->activeInHierarchy());
  EXPECT_TRUE(find("completePopup")->activeInHierarchy());
  EXPECT_FALSE(later->activeInHierarchy());
  runSeconds(RateUs_instance::instance->Laterdelay + 0.1);
  EXPECT_TRUE(later->activeInHierarchy());
  EXPECT_TRUE(errors.empty());
}

// The default networks in a window hold full-screen adverts to the publisher's cap, whichever
// network is asked, while a rewarded video the player asks for shows at any moment. Time under an
// advert is not play.
TEST(DesktopBehaviourTest, CappedNetworksHoldFullScreenAdvertsBackButNeverRewardedVideos) {
  std::vector<std::string> lines;
  engine::log::setCapture([&](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
  engine::Runtime rt;
  engine::HeadlessRunner run{rt};
  rt.scenes().registerScene("Menu", [](engine::Scene& s) { s.createObject("Nothing"); });
  rt.scenes().registerScene(scene::kGame, [](engine::Scene& s) { s.createObject("Board"); });
  ASSERT_TRUE(rt.scenes().loadNow("Menu"));
  ads::DesktopBehaviour capped{};
  ASSERT_TRUE(ads::parseDesktopBehaviour("capped", capped));
  ads::DesktopAdNetworks desktop{rt, capped, scene::kGame};
  desktop.initialize("game", true);
  auto interstitial = desktop.createInterstitial("unit", {});
  interstitial->load({});
  auto placement = desktop.createInterstitial(std::string("placement"));
  run.runSeconds(0.6);
  ASSERT_TRUE(interstitial->isLoaded());
  auto close = [&] {
    engine::SceneObject* b = rt.scenes().persistentScene().findByName("TestAdvert-Close");
    ASSERT_NE(b, nullptr);
    b->getComponent<engine::Button>()->onClick();
    run.runFrame();
  };
  auto heldBack = [&](const std::string& title) {
    return std::count(lines.begin(), lines.end(), "Test advert held back by the publisher's cap (" + title + ")");
  };

  // Before the first match: held back, and still loaded for later; a rewarded video shows.
  interstitial->show();
  EXPECT_FALSE(desktop.covering());
  EXPECT_EQ(heldBack("Request network · interstitial"), 1);
  EXPECT_TRUE(interstitial->isLoaded());
  desktop.show("rewardedVideo", {});
  EXPECT_TRUE(desktop.covering());
  run.runSeconds(ads::DesktopAdNetworks::kRewardedSeconds + 0.1);
  close();
  EXPECT_FALSE(desktop.covering());

  // The match's first 10 s: held back; just after them, shown.
  rt.scenes().loadScene(scene::kGame);
  run.runFrame();
  run.runSeconds(5);
  desktop.show("", {});
  EXPECT_FALSE(desktop.covering());
  EXPECT_EQ(heldBack("Video service · video"), 1);
  run.runSeconds(5.2);
  interstitial->show();
  ASSERT_TRUE(desktop.covering());
  EXPECT_EQ(desktop.shownTitle(), "Request network · interstitial");
  run.runSeconds(30);  // looked at for a while: not play
  close();

  // Three minutes of play before the next one, from any network.
  run.runSeconds(179);
  placement->show();
  EXPECT_FALSE(desktop.covering());
  EXPECT_EQ(heldBack("Placement network · interstitial"), 1);
  run.runSeconds(1.2);
  placement->show();
  EXPECT_TRUE(desktop.covering());
  EXPECT_EQ(desktop.shownTitle(), "Placement network · interstitial");
  close();
  engine::log::setCapture({});
}

// The menu offers the rating prompt each time it opens: the fourth opening shows it over the
// menu, and five stars there rate the game for good.
TEST_F(DesktopAdvertsTest, TheFourthMenuOpeningAsksForARatingAndFiveStarsRateTheGame) {
  scenes::registerAllScenes(runtime.scenes());
  runtime.prefs().setInt("isConsentYes", 0);
  ASSERT_TRUE(runtime.scenes().loadNow(scenes::firstSceneName()));
  ASSERT_TRUE(reach(scene::kMenu, 6.0));
  engine::SceneObject* prompt = runtime.scenes().persistentScene().findByNameIncludingInactive("RatePopup");
  ASSERT_NE(prompt, nullptr);
  for (int opening = 2; opening <= 4; ++opening) {
    EXPECT_FALSE(prompt->activeInHierarchy()) << opening;
    runtime.scenes().loadScene(scene::kMenu);
    runner.runFrames(2);
  }
  EXPECT_TRUE(prompt->activeInHierarchy());
  tapNamed("Star5");
  EXPECT_EQ(runtime.prefs().getInt("isRated"), 1);
  EXPECT_FALSE(prompt->activeInHierarchy());
  runSeconds(0.2);
  EXPECT_EQ(runtime.device.lastOpenedUrl().rfind("https://play.google.com/store/apps/details?id=", 0), 0u);
  // The press stayed with the prompt: the menu's button under the star did nothing.
  runSeconds(3.0);
  EXPECT_EQ(runtime.scenes().activeSceneName(), scene::kMenu);
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace adstest
