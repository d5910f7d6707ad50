// The real match scene "Game-c#", built headless, with helpers to play it from a test: start a
// shot resolution as the striker control or the computer would, drop a piece into a pocket, run
// the clocks. The computer opponent is switched off by default so that no shot happens that the
// test did not ask for.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "match/global_game_manager.h"
#include "match/piece_behaviour.h"
#include "play/opponent_ai.h"
#include "play/opponent_unit_controller.h"
#include "play/player_controller.h"
#include "scenes/game_scene.h"

namespace matchtest {

// A component of the test that can own frame tasks, as the striker control and the computer do.
class TestShooter final : public engine::Component {};

// The process-wide match state as a match begins, and the match's settings as a fresh process
// has them.
inline void resetStaticsToProcessStart() {
  GlobalGameManager::resetMatchState();
  GlobalGameManager::gameMode = 0;
  GlobalGameManager::player1Name.clear();
  GlobalGameManager::cpuName.clear();
  GlobalGameManager::player2Name.clear();
  GlobalGameManager::gameTimer = 180;
  GlobalGameManager::matchClockEnabled = true;
}

class MatchFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = engine::HeadlessRunner::kDefaultFrameSeconds;

  void SetUp() override {
    resetStaticsToProcessStart();
    // Most cases play on the pieces alone; the match clock cases turn it back on.
    GlobalGameManager::matchClockEnabled = false;
    engine::log::setCapture([this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
    runtime.scenes().registerScene(scenes::kGameScene, [this](engine::Scene& s) {
      scenes::buildGameScene(s);
      engine::SceneObject& ads = s.createObject("TestAds");
      ads.addComponent<AdsManager>();
      engine::SceneObject& shooter = s.createObject("TestShooter");
      shooter.addComponent<TestShooter>();
      if (extraBuild) extraBuild(s);
    });
  }
  void TearDown() override {
    engine::log::setCapture({});
    GlobalGameManager::matchClockEnabled = true;
  }

  // Loads the match; with `settle` it also runs past the scene-start task (1.5 s), after which
  // the counters are at 0 and side 1 is placing.
  void load(bool settle = true, bool computerPlays = false) {
    ASSERT_TRUE(runtime.scenes().loadNow(scenes::kGameScene));
    if (!computerPlays) {
      if (auto* ai = findAny("OpponentAI")) {
        if (auto* c = ai->getComponent<OpponentAI>()) c->setEnabled(false);
      }
    }
    runner.runFrame();
    if (settle) runSeconds(1.6);
  }

  engine::Scene& scene() { return *runtime.scenes().activeScene(); }
  GlobalGameManager& gm() {
    return *scene().findByNameIncludingInactive("GameController")->getComponent<GlobalGameManager>();
  }
  engine::SceneObject* findAny(const std::string& name) { return scene().findByNameIncludingInactive(name); }
  engine::SceneObject& striker() { return *gm().Striker; }
  // The ad manager survives loads: it is found through its instance, not in the match scene.
  AdsManager& ads() { return *AdsManager::instance; }
  engine::NullAudioDevice& audio() { return dynamic_cast<engine::NullAudioDevice&>(runtime.audio()); }

  void runSeconds(double seconds) { runner.runFrames(static_cast<int>(seconds / kFrame + 0.5)); }
  bool runUntil(const std::function<bool()>& done, double maxSeconds) {
    return runner.runUntil(done, static_cast<int>(maxSeconds / kFrame) + 1);
  }

  // A released shot: side 1's is owned by the striker control (as on release), side 2's by the
  // test's own component (as the computer's is by its own).
  void shoot(const std::string& by) {
    if (by == "Player" || by == "Player_2") {
      if (gm().StrikerPos->activeSelf()) gm().OnShootButton();
      playerController::canShoot = false;
      striker().getComponent<playerController>()->startTask(gm().managePostShoot(by));
    } else {
      OpponentAI::opponentCanShoot = false;
      findAny("TestShooter")->getComponent<TestShooter>()->startTask(gm().managePostShoot(by));
    }
  }

  // Puts `piece` over a pocket; the next physics step reports it entering the trigger.
  void dropInPocket(engine::SceneObject& piece, const std::string& pocketName = "LeftBottom") {
    const engine::Vec3 at = findAny(pocketName)->position();
    piece.setPosition({at.x, at.y, -0.5f});
    if (auto* body = piece.getComponent<engine::RigidBody>()) body->setVelocity({0, 0, 0});
  }
  engine::SceneObject& piece(const std::string& name) { return *findAny(name); }

  // Side 2's turn now (as a side-1 shot clock running out would give it).
  void giveTurnToSide2() { gm().setNewRound(1); }

  int countPlayed(const std::string& clip) const {
    const auto& p = const_cast<MatchFixture*>(this)->audio().played();
    return static_cast<int>(std::count(p.begin(), p.end(), clip));
  }
  int countLog(const std::string& line) const {
    return static_cast<int>(std::count(logLines.begin(), logLines.end(), line));
  }
  // Copies of the pocket banner on screen (the template itself is inactive).
  int bannersShown() {
    int n = 0;
    for (engine::SceneObject* o : scene().objects())
      if (o->name() == "GoalPlane" && o->activeInHierarchy()) ++n;
    return n;
  }
  float barScale(engine::SceneObject* bar) const { return bar->localScale().x; }

  engine::Runtime runtime;
  engine::HeadlessRunner runner{runtime};
  std::vector<std::string> logLines;
  std::function<void(engine::Scene&)> extraBuild;
};

}  // namespace matchtest
