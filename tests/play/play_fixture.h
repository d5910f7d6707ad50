// A small match-like scene for the striker control tests: the striker (tag "Player") with its
// companions, the pointer and target markers, the arrow and the ring, the placement handle with
// its Shoot button, a few carrom men and a computer opponent. No GlobalGameManager: the tests
// set its static turn state themselves, so each case shows exactly the state it needs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "match/global_game_manager.h"
#include "play/mouse_follow.h"
#include "play/opponent_ai.h"
#include "play/opponent_unit_controller.h"
#include "play/player_ai.h"
#include "play/player_collider_manager.h"
#include "play/player_controller.h"
#include "play/player_move.h"
#include "play/striker_physics.h"

namespace playtest {

inline bool finite(engine::Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool shown(engine::SceneObject* o) {
  auto* r = o->getComponent<engine::Renderer>();
  return r != nullptr && r->shown();
}

// The process-wide match state the play components read: a match begun, side 1's turn named and
// both units free to shoot.
inline void resetMatchStatics() {
  GlobalGameManager::resetMatchState();
  GlobalGameManager::gameMode = 0;
  GlobalGameManager::maxDistance = 3;
  GlobalGameManager::whosTurn = "player";
  playerController::canShoot = true;
  OpponentAI::opponentCanShoot = true;
}

class PlayFixture : public ::testing::Test {
 protected:
  static constexpr engine::Vec3 kStrikerHome{0, -5.25f, -0.18f};

  void SetUp() override {
    resetMatchStatics();
    engine::log::setCapture([this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
  }
  void TearDown() override { engine::log::setCapture({}); }

  // Builds the scene; `extra` adds to it before it opens.
  void load(const std::function<void(engine::Scene&)>& extra = {}) {
    runtime.scenes().registerScene("PlayFixture", [this, extra](engine::Scene& s) {
      build(s);
      if (extra) extra(s);
    });
    ASSERT_TRUE(runtime.scenes().loadNow("PlayFixture"));
    runner.runFrame();
  }

  engine::SceneObject& marker(engine::Scene& s, const std::string& tag, bool withRenderer) {
    engine::SceneObject& o = s.createObject(tag);
    o.setTag(tag);
    if (withRenderer) o.addComponent<engine::Renderer>();
    return o;
  }

  engine::SceneObject& addMan(engine::Scene& s, engine::Vec3 at) {
    engine::SceneObject& m = s.createObject("man" + std::to_string(men.size()));
    m.setTag("ball");
    m.setPosition(at);
    m.setLocalScale({0.83f, 0.83f, 0.83f});
    auto& rb = m.addComponent<engine::RigidBody>();
    rb.mass = 1.5f;
    // Pieces take no pointer presses: they lie nearer the camera than the handle and the striker.
    auto& collider = m.addComponent<engine::CircleCollider>();
    collider.radius = 0.5f;
    collider.raycastTarget = false;
    m.addComponent<engine::Renderer>();
    men.push_back(&m);
    return m;
  }

  void build(engine::Scene& s) {
    begin = &marker(s, "mouseHelperBegin", false);
    follower = &begin->addComponent<mouseFollow>();
    // Held at the striker's depth, so that pulls measured in the board plane are the whole
    // distance (the control measures in all three coordinates).
    follower->zOffset = kStrikerHome.z;
    end = &marker(s, "mouseHelperEnd", false);
    arrow = &marker(s, "helperArrow", true);
    ring = &marker(s, "shootCircle", true);
    selection = &s.createObject("selectionCircle");
    selection->addComponent<engine::Renderer>();

    striker = &s.createObject("Striker");
    striker->setTag("Player");
    striker->setPosition(kStrikerHome);
    striker->setLocalScale({1.08f, 1.08f, 1.08f});
    body = &striker->addComponent<engine::RigidBody>();
    body->mass = StrikerPhysics::kMass;
    body->drag = 0;  // the tests read the impulse straight off the velocity
    body->bullet = true;
    striker->addComponent<engine::CircleCollider>().radius = 0.5f;
    striker->addComponent<engine::Renderer>();
    striker->addComponent<engine::AudioSource>();
    controller = &striker->addComponent<playerController>();
    controller->selectionCircle = selection;
    companion = &striker->addComponent<OpponentUnitController>();
    companion->selectionCircle = selection;

    shootButton = &s.createObject("ShootButton");
    shootButton->setPosition({-12, -5.25f, -1});
    shootButton->addComponent<engine::Button>();
    handle = &s.createObject("StrikerPos");
    handle->setPosition(kStrikerHome);
    // A trigger: the handle takes pointer presses but never pushes a piece.
    auto& handleCollider = handle->addComponent<engine::CircleCollider>();
    handleCollider.radius = 0.6f;
    handleCollider.isTrigger = true;
    placement = &handle->addComponent<PlayerMove>();
    placement->ShootButton = shootButton;
    handle->setActive(false);
  }

  // Drags from the striker to `to` (world), one pointer step per frame, and releases there.
  void dragStriker(engine::Vec3 to, int steps = 4, bool release = true) {
    const engine::Vec3 from = striker->position();
    runner.pointerDown(runner.screenOf(from));
    runner.runFrame();
    for (int i = 1; i <= steps; ++i) {
      runner.pointerMove(runner.screenOf(from + (to - from) * (static_cast<float>(i) / steps)));
      runner.runFrame();
    }
    if (!release) return;
    runner.pointerUp(runner.screenOf(to));
    runner.runFrame();
  }

  engine::NullAudioDevice& audio() { return dynamic_cast<engine::NullAudioDevice&>(runtime.audio()); }

  int countLog(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : logLines)
      if (l.rfind(prefix, 0) == 0) ++n;
    return n;
  }

  engine::Runtime runtime;
  engine::HeadlessRunner runner{runtime};
  std::vector<std::string> logLines;
  engine::SceneObject* begin = nullptr;
  mouseFollow* follower = nullptr;
  engine::SceneObject* end = nullptr;
  engine::SceneObject* arrow = nullptr;
  engine::SceneObject* ring = nullptr;
  engine::SceneObject* selection = nullptr;
  engine::SceneObject* striker = nullptr;
  engine::RigidBody* body = nullptr;
  playerController* controller = nullptr;
  OpponentUnitController* companion = nullptr;
  engine::SceneObject* shootButton = nullptr;
  engine::SceneObject* handle = nullptr;
  PlayerMove* placement = nullptr;
  std::vector<engine::SceneObject*> men;
};

}  // namespace playtest
