// How the board plays, measured on the match scene "Game-c#" itself (its striker, pieces, rails,
// pockets and the components that drive them), against the feel of a real powdered carrom board.
// Run by hand; it prints one table row per figure with the target beside it.
//
//   bench_board_feel                 every figure (the 100,000-shot escape check takes minutes)
//   bench_board_feel --escape-shots N   fewer shots for the escape check
//
// 1 unit is about 3.83 cm; a "run" is one board length (19.3 units) of travel.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "match/global_game_manager.h"
#include "play/opponent_ai.h"
#include "play/player_controller.h"
#include "scenes/scene_registry.h"

namespace {

constexpr float kMetresPerUnit = 0.0383f;
constexpr float kBoardSide = 19.3f;
constexpr float kSurfaceHalf = 9.65f;
constexpr float kBoardCentreY = 1.195f;
constexpr float kBaselineY = -5.25f;
constexpr float kBaselineHalf = 4.82f;
constexpr float kFullImpulse = 258.0f;  // the player's strongest shot (pull 3, team power 9)
constexpr float kStrikerZ = -0.18f;

struct Board {
  engine::Runtime runtime;
  engine::HeadlessRunner runner;
  std::vector<engine::Vec3> rack;

  explicit Board(float frameSeconds = engine::HeadlessRunner::kDefaultFrameSeconds) : runner(runtime, frameSeconds) {
    GlobalGameManager::matchClockEnabled = false;
    scenes::registerAllScenes(runtime.scenes());
    runtime.scenes().loadNow("Game-c#");
    ai().setEnabled(false);
    runner.runSeconds(2.0);  // past the kick-off
    for (engine::SceneObject* p : gm().geetiyan) rack.push_back(p->position());
  }
  engine::Scene& scene() { return *runtime.scenes().activeScene(); }
  GlobalGameManager& gm() {
    return *scene().findByNameIncludingInactive("GameController")->getComponent<GlobalGameManager>();
  }
  OpponentAI& ai() { return *scene().findByNameIncludingInactive("OpponentAI")->getComponent<OpponentAI>(); }
  engine::SceneObject& striker() { return *gm().Striker; }
  engine::RigidBody& strikerBody() { return *striker().getComponent<engine::RigidBody>(); }
  static engine::RigidBody& bodyOf(engine::SceneObject* o) { return *o->getComponent<engine::RigidBody>(); }

  static bool inPlay(engine::SceneObject* p) {
    return p->activeInHierarchy() && p->getComponent<engine::Renderer>()->shown();
  }
  int piecesInPlay() {
    int n = 0;
    for (engine::SceneObject* p : gm().geetiyan) n += inPlay(p) ? 1 : 0;
    return n;
  }

  // The rack as at the start of a match (pieces pocketed earlier come back).
  void reRack() {
    for (size_t i = 0; i < rack.size(); ++i) {
      engine::SceneObject* p = gm().geetiyan[i];
      p->setActive(false);
      p->setActive(true);
      p->setTag("ball");
      p->getComponent<engine::Renderer>()->setShown(true);
      p->getComponent<engine::Collider>()->setEnabled(true);
      bodyOf(p).setIsKinematic(false);
      p->setPosition(rack[i]);
      p->setEulerAngles({0, 0, 0});
      bodyOf(p).setVelocity({0, 0, 0});
      bodyOf(p).setAngularVelocity(0);
    }
    runner.runFrame();
  }
  // A piece back in play (out of any pocket) at `at`, at rest.
  void restore(engine::SceneObject* p, engine::Vec3 at) {
    p->setActive(true);
    p->setTag("ball");
    p->getComponent<engine::Renderer>()->setShown(true);
    p->getComponent<engine::Collider>()->setEnabled(true);
    bodyOf(p).setIsKinematic(false);
    p->setPosition(at);
    bodyOf(p).setVelocity({0, 0, 0});
    bodyOf(p).setAngularVelocity(0);
  }
  void emptyBoard() {
    for (engine::SceneObject* p : gm().geetiyan) p->setActive(false);
  }
  // The striker shown and at rest at `at`, the clocks full and stopped (no turn change).
  void placeStriker(engine::Vec3 at) {
    GlobalGameManager::goalHappened = false;
    gm().OnShootButton();
    striker().setActive(true);
    striker().setPosition(at);
    striker().setEulerAngles({0, 0, 0});
    strikerBody().setVelocity({0, 0, 0});
    strikerBody().setAngularVelocity(0);
    gm().fillTimeBar(1);
    gm().fillTimeBar(2);
    GlobalGameManager::shootHappened = true;
    runner.runFrame();
  }
  bool anyMoving(float speed = 0.01f) {
    if (strikerBody().velocity().length() > speed) return true;
    for (engine::SceneObject* p : gm().geetiyan)
      if (inPlay(p) && bodyOf(p).velocity().length() > speed) return true;
    return false;
  }
  void settle(double maxSeconds = 8) {
    const int frames = static_cast<int>(maxSeconds / runner.frameSeconds());
    for (int i = 0; i < frames && anyMoving(); ++i) runner.runFrame();
  }
  // A pull of the real striker control from the striker, released there.
  void pull(engine::Vec3 by) {
    const engine::Vec3 u = striker().position();
    playerController::canShoot = true;
    GlobalGameManager::playersTurn = true;
    GlobalGameManager::opponentsTurn = false;
    striker().setTag("Player");
    runner.pointerDown(runner.screenOf(u));
    runner.runFrame();
    runner.pointerMove(runner.screenOf(u + by * 0.5f));
    runner.runFrame();
    runner.pointerMove(runner.screenOf(u + by));
    runner.runFrame();
    runner.pointerUp(runner.screenOf(u + by));
    runner.runFrame();
  }
  bool outside(engine::SceneObject* o) {
    const engine::Vec3 p = o->position();
    const float margin = 0.05f;
    return !std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kSurfaceHalf + margin ||
           std::fabs(p.y - kBoardCentreY) > kSurfaceHalf + margin;
  }
};

void row(const char* figure, const std::string& value, const char* target) {
  std::printf("| %-58s | %-22s | %-22s |\n", figure, value.c_str(), target);
  std::fflush(stdout);
}
std::string fmt(const char* f, double a) {
  char b[64];
  std::snprintf(b, sizeof b, f, a);
  return b;
}
std::string fmt2(const char* f, double a, double c) {
  char b[64];
  std::snprintf(b, sizeof b, f, a, c);
  return b;
}

// A full-force shot along `angleDeg` on an empty board through the real control: runs of the
// board, top speed, and how long the striker creeps and spins after its centre stops.
struct ShotTrace {
  double runs = 0, topSpeed = 0, restTime = 0, spinAfterStop = 0, creepAfterStop = 0;
};
ShotTrace traceShot(Board& b, float angleDeg, float pullLength) {
  b.emptyBoard();
  b.placeStriker({0, kBaselineY, kStrikerZ});
  const float a = angleDeg * engine::kDegToRad;
  b.pull({-std::cos(a) * pullLength, -std::sin(a) * pullLength, 0});
  ShotTrace t;
  engine::Vec3 last = b.striker().position();
  double time = 0, stopTime = -1;
  double path = 0;
  const int frames = static_cast<int>(15 / b.runner.frameSeconds());
  for (int i = 0; i < frames; ++i) {
    b.runner.runFrame();
    time += b.runner.frameSeconds();
    const engine::Vec3 p = b.striker().position();
    path += (p - last).length();
    last = p;
    const float v = b.strikerBody().velocity().length();
    const float w = std::fabs(b.strikerBody().angularVelocity());
    t.topSpeed = std::max<double>(t.topSpeed, v);
    // The centre has stopped for the eye below 0.05 units/s (2 mm/s).
    if (v <= 0.05f && stopTime < 0) stopTime = time;
    if (v > 0.05f) stopTime = -1;
    // Visible spin: more than 10°/s; creep: more than 0.01 units/s.
    if (stopTime >= 0 && w > 10) t.spinAfterStop = std::max(t.spinAfterStop, time - stopTime);
    if (stopTime >= 0 && time - stopTime > 2) break;
  }
  t.runs = path / kBoardSide;
  t.restTime = stopTime;
  return t;
}

void straightShots(Board& b) {
  const ShotTrace full = traceShot(b, 90, 3.5f);
  row("full-force straight shot from the baseline: runs", fmt("%.2f", full.runs), "3.5 to 4.5");
  row("full-force shot (player): top speed", fmt("%.2f m/s", full.topSpeed * kMetresPerUnit), "3.0 to 3.5 m/s");
  double worstSpin = 0;
  for (float angle : {30.0f, 60.0f, 75.0f, 105.0f, 120.0f, 150.0f}) {
    const ShotTrace t = traceShot(b, angle, 3.5f);
    if (t.restTime < 0) {
      worstSpin = -1;
      break;
    }
    worstSpin = std::max(worstSpin, t.spinAfterStop);
  }
  row("striker: visible spin after its centre stops (worst of 6)",
      worstSpin < 0 ? std::string("centre never stopped") : fmt("%.2f s", worstSpin), "at most 1 s");
  const ShotTrace soft = traceShot(b, 90, 0.76f);
  row("softest legal shot (pull 0.75): travel", fmt("%.2f boards", soft.runs), "below 0.5");
}

// The computer's own full-force shots on the real turn cycle: speed off the striker's first step.
void computerShots(Board& b) {
  std::vector<double> speeds;
  b.emptyBoard();
  engine::SceneObject* target = b.gm().geetiyan[0];
  for (int i = 0; i < 12; ++i) {
    b.restore(target, {static_cast<float>(i % 5) - 2.0f, -6.5f, -0.5f});
    GlobalGameManager::goalHappened = false;
    GlobalGameManager::shootHappened = false;
    b.ai().setEnabled(true);
    b.gm().setNewRound(1);  // the computer's turn, as when side 1's clock runs out
    const int before = OpponentAI::shotsFired;
    for (int f = 0; f < 200 && OpponentAI::shotsFired == before; ++f) b.runner.runFrame();
    // The speed it leaves its first physics step with (the frame whose step moved it).
    const engine::Vec3 at = b.striker().position();
    double top = 0;
    for (int f = 0; f < 5 && top == 0; ++f) {
      b.runner.runFrame();
      if ((b.striker().position() - at).length() > 1e-4f) top = b.strikerBody().velocity().length();
    }
    if (OpponentAI::shotsFired == before) std::printf("computer shot %d: no shot\n", i);
    speeds.push_back(top);
    b.ai().setEnabled(false);
    b.settle(6);
    // Let any turn hand-over of this shot run out before the next.
    b.runner.runSeconds(8);
  }
  const auto [lo, hi] = std::minmax_element(speeds.begin(), speeds.end());
  row("computer's full-force shot: speed, slowest to fastest",
      fmt2("%.3f to %.3f m/s", *lo * kMetresPerUnit, *hi * kMetresPerUnit), "equal, 3.0 to 3.5 m/s");
}

// One man alone on the board at 0.38 m/s; and how long it takes to stop from 0.5 units/s.
void loneMan(Board& b) {
  b.emptyBoard();
  engine::SceneObject* man = b.gm().geetiyan[0];
  man->setActive(true);
  man->setPosition({-3, kBoardCentreY, -0.5f});
  b.runner.runFrame();
  Board::bodyOf(man).setVelocity({0.38f / kMetresPerUnit, 0, 0});
  const engine::Vec3 from = man->position();
  double time = 0, slowAt = -1, stopAt = -1;
  for (int i = 0; i < 600; ++i) {
    b.runner.runFrame();
    time += b.runner.frameSeconds();
    const float v = Board::bodyOf(man).velocity().length();
    if (slowAt < 0 && v < 0.5f) slowAt = time;
    if (v <= 0.001f) {
      stopAt = time;
      break;
    }
  }
  row("lone man sent at 0.38 m/s: slide", fmt("%.3f m", (man->position() - from).length() * kMetresPerUnit),
      "at most 0.12 m");
  row("a piece below 0.5 units/s: time to stop", stopAt < 0 ? std::string("never (10 s)") : fmt("%.2f s", stopAt - slowAt),
      "at most 0.3 s");
}

// Normal speed kept by a bounce off the right rail, and between two men head on.
void bounces(Board& b) {
  b.emptyBoard();
  engine::SceneObject* man = b.gm().geetiyan[0];
  double lo = 1e9, hi = 0;
  for (float speed : {10.0f, 30.0f, 60.0f}) {
    for (float angle : {0.0f, 30.0f, 50.0f}) {
      b.restore(man, {5, kBoardCentreY - 3, -0.5f});
      b.runner.runFrame();
      const float a = angle * engine::kDegToRad;
      Board::bodyOf(man).setVelocity({std::cos(a) * speed, std::sin(a) * speed, 0});
      float before = 0, after = 0;
      for (int i = 0; i < 240; ++i) {
        const float vx = Board::bodyOf(man).velocity().x;
        b.runner.runFrame();
        const float nx = Board::bodyOf(man).velocity().x;
        if (vx > 0 && nx < 0) {
          before = vx;
          after = -nx;
          break;
        }
      }
      if (before > 0) {
        lo = std::min<double>(lo, after / before);
        hi = std::max<double>(hi, after / before);
      }
    }
  }
  row("rail bounce: normal speed returned (men, 0.4-2.3 m/s)", fmt2("%.2f to %.2f", lo, hi), "0.70 to 0.85");

  engine::SceneObject* other = b.gm().geetiyan[1];
  b.emptyBoard();
  b.restore(man, {-4, kBoardCentreY, -0.5f});
  b.restore(other, {0, kBoardCentreY, -0.5f});
  b.runner.runFrame();
  Board::bodyOf(other).setVelocity({0, 0, 0});
  Board::bodyOf(man).setVelocity({30, 0, 0});
  float approach = 0;
  for (int i = 0; i < 60; ++i) {
    const float v1 = Board::bodyOf(man).velocity().x;
    b.runner.runFrame();
    if (Board::bodyOf(other).velocity().x > 0.5f) {
      const float separation = Board::bodyOf(other).velocity().x - Board::bodyOf(man).velocity().x;
      approach = v1;
      row("man on man, head on: restitution", fmt("%.2f", separation / approach), "nearly elastic (0.9+)");
      break;
    }
  }
  b.emptyBoard();
}

// A man sent from 4 units out at the bottom-left pocket: straight at its centre, with its
// centre passing 0.45 off the hole's centre, and with 10° of aim error.
void pocketCatch(Board& b) {
  engine::SceneObject* pocket = b.scene().findByName("LeftBottom");
  const engine::Vec3 c = pocket->position();
  const engine::Vec3 inward = engine::normalized(engine::Vec3{1, 1, 0});
  const engine::Vec3 side = engine::Vec3{-inward.y, inward.x, 0};
  auto drops = [&](float speed, float missBy, float errorDeg) {
    b.emptyBoard();
    engine::SceneObject* man = b.gm().geetiyan[2];
    const engine::Vec3 start = c + inward * 4.0f + side * missBy;
    b.restore(man, {start.x, start.y, -0.5f});
    b.runner.runFrame();
    const float e = errorDeg * engine::kDegToRad;
    const engine::Vec3 towards = -inward * std::cos(e) + side * std::sin(e);
    Board::bodyOf(man).setVelocity(towards * speed);
    GlobalGameManager::goalHappened = false;
    for (int i = 0; i < 300 && Board::inPlay(man) && Board::bodyOf(man).velocity().length() > 0.01f; ++i)
      b.runner.runFrame();
    const bool dropped = !Board::inPlay(man);
    b.runner.runSeconds(7);  // the pocketing sequence runs out
    return dropped;
  };
  const std::vector<float> speeds = {16, 20, 30, 45, 60, 70, 81};
  auto sweep = [&](float missBy, float errorDeg) {
    int n = 0;
    std::string which;
    for (float s : speeds) {
      const bool d = drops(s, missBy, errorDeg);
      n += d ? 1 : 0;
      which += d ? "D" : ".";
    }
    return std::to_string(n) + "/" + std::to_string(speeds.size()) + " " + which;
  };
  row("man straight at a pocket's centre, 0.6-3.1 m/s: drops", sweep(0, 0), "all (D = dropped)");
  row("man 0.45 off the hole's centre, slow to fast: drops", sweep(0.45f, 0), "slow ones only");
  row("man with 10 deg of aim error, slow to fast: drops", sweep(0, 10), "not at every speed");
}

// A baseline point clear of the pieces for the striker, near x.
float clearBaselinePoint(Board& b, float x) {
  for (int k = 0; k < 400; ++k) {
    const float cx = x + 0.025f * static_cast<float>((k + 1) / 2) * (k % 2 ? 1.0f : -1.0f);
    if (std::fabs(cx) > kBaselineHalf) continue;
    bool clear = true;
    for (engine::SceneObject* p : b.gm().geetiyan)
      if (Board::inPlay(p) && engine::distance(p->position(), engine::Vec3{cx, kBaselineY, -0.5f}) < 1.0f) clear = false;
    if (clear) return cx;
  }
  return x;
}

void randomShotsAndBreaks(Board& b) {
  std::mt19937 rng(20261223);
  std::uniform_real_distribution<float> xs(-kBaselineHalf, kBaselineHalf);
  std::uniform_real_distribution<float> angles(15, 165);
  int pocketed = 0, shots = 0;
  for (int board = 0; board < 40; ++board) {
    b.reRack();
    for (int s = 0; s < 25; ++s) {
      const int before = b.piecesInPlay();
      if (before == 0) break;
      b.placeStriker({clearBaselinePoint(b, xs(rng)), kBaselineY, kStrikerZ});
      const float a = angles(rng) * engine::kDegToRad;
      b.strikerBody().addImpulse({std::cos(a) * kFullImpulse, std::sin(a) * kFullImpulse, 0});
      b.settle();
      b.runner.runFrames(2);
      pocketed += before - b.piecesInPlay();
      ++shots;
    }
  }
  row("random full-power shots from random baseline points", fmt2("%.3f pieces/shot (%.0f shots)",
      static_cast<double>(pocketed) / shots, shots), "at most 0.25");

  int breakPocketed = 0;
  for (int i = 0; i < 200; ++i) {
    std::mt19937 one(static_cast<unsigned>(1000 + i));
    b.reRack();
    b.placeStriker({xs(one), kBaselineY, kStrikerZ});
    const engine::Vec3 aim = engine::normalized(engine::Vec3{0, kBoardCentreY, 0} - b.striker().position());
    b.strikerBody().addImpulse({aim.x * kFullImpulse, aim.y * kFullImpulse, 0});
    b.settle();
    b.runner.runFrames(2);
    breakPocketed += 19 - b.piecesInPlay();
  }
  row("the break (full force at the centre spot, 200 seeded)", fmt("%.2f pieces", breakPocketed / 200.0),
      "at most 1.2");
}

// Seeded full-force shots into the rack and onwards, every body checked every frame.
void escapes(int count) {
  Board b(0.02f);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> xs(-kBaselineHalf, kBaselineHalf);
  std::uniform_real_distribution<float> angles(5, 175);
  long escaped = 0;
  for (int shot = 0; shot < count; ++shot) {
    if (shot % 10 == 0 || b.piecesInPlay() < 4) b.reRack();
    b.placeStriker({clearBaselinePoint(b, xs(rng)), kBaselineY, kStrikerZ});
    const float a = angles(rng) * engine::kDegToRad;
    b.strikerBody().addImpulse({std::cos(a) * 287.2f, std::sin(a) * 287.2f, 0});
    for (int f = 0; f < 75; ++f) {
      b.runner.runFrame();
      if (b.outside(&b.striker())) {
        ++escaped;
        b.striker().setPosition({0, kBaselineY, kStrikerZ});
      }
      for (engine::SceneObject* p : b.gm().geetiyan) {
        if (Board::inPlay(p) && b.outside(p)) {
          ++escaped;
          p->setPosition({0, kBoardCentreY, -0.5f});
        }
      }
    }
  }
  row("bodies through a rail in seeded full-force shots", fmt2("%.0f of %.0f shots", static_cast<double>(escaped), count),
      "0");
}

}  // namespace

int main(int argc, char** argv) {
  int escapeShots = 100000;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--escape-shots") == 0) escapeShots = std::atoi(argv[i + 1]);
  std::printf("| %-58s | %-22s | %-22s |\n", "figure", "measured", "target");
  std::printf("|%s|%s|%s|\n", std::string(60, '-').c_str(), std::string(24, '-').c_str(), std::string(24, '-').c_str());
  {
    Board b;
    straightShots(b);
  }
  {
    Board b;
    computerShots(b);
  }
  {
    Board b;
    loneMan(b);
    bounces(b);
  }
  {
    Board b;
    pocketCatch(b);
  }
  {
    Board b;
    randomShotsAndBreaks(b);
  }
  if (escapeShots > 0) escapes(escapeShots);
  return 0;
}
