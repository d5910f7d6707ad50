// Seeded soak: thousands of full-force shots into a walled board. No piece may ever get
// through a rail, whatever it is hit by or squeezed against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

constexpr int kShots = 10000;
constexpr int kRuns = 8;
constexpr uint64_t kSeed = 20240611;
constexpr int kStepsPerShot = 100;  // 2 s of play at 0.02 s per step
constexpr float kStep = 0.02f;

constexpr Vec2 kCentre{0, 1.195f};
constexpr float kHalfSide = 19.3f / 2;
constexpr float kRailHalfThickness = 0.5f;
constexpr float kStrikerRadius = 0.54f;
constexpr float kManRadius = 0.415f;
constexpr float kShotSpeed = 100;
// How far a piece's edge may sink into a rail: Box2D lets contacts overlap by its linear slop
// (0.005 units) and a hard squeeze a little more; a piece on its way through goes far deeper.
constexpr float kAllowedSink = 0.02f;

struct Piece {
  BodyId body;
  float radius;
  Vec2 home;
};

class BoardSoak {
 public:
  BoardSoak() : world_(createPhysicsWorld()) {
    addRail({0, kHalfSide + kRailHalfThickness}, {kHalfSide + 2 * kRailHalfThickness, kRailHalfThickness});
    addRail({0, -kHalfSide - kRailHalfThickness}, {kHalfSide + 2 * kRailHalfThickness, kRailHalfThickness});
    addRail({kHalfSide + kRailHalfThickness, 0}, {kRailHalfThickness, kHalfSide + 2 * kRailHalfThickness});
    addRail({-kHalfSide - kRailHalfThickness, 0}, {kRailHalfThickness, kHalfSide + 2 * kRailHalfThickness});

    // The queen and a ring of six around her, plus two men left lying against the rails where
    // the striker can pin them.
    addMan({0, 0});
    for (int i = 0; i < 6; ++i) {
      const float a = static_cast<float>(i) * kPi / 3;
      addMan({0.84f * std::cos(a), 0.84f * std::sin(a)});
    }
    addMan({-kHalfSide + kManRadius, 3});
    addMan({4, kHalfSide - kManRadius});

    striker_ = addPiece({0, -5.25f - kCentre.y}, kStrikerRadius, 15);
    world_->setBullet(striker_.body, true);
  }

  // Resets the board and shoots the striker from its baseline at a random angle.
  void shoot(Random& random) {
    for (const Piece& piece : pieces_) {
      world_->setTransform(piece.body, piece.home, 0);
      world_->setLinearVelocity(piece.body, {});
      world_->setAngularVelocity(piece.body, 0);
    }
    const Vec2 from{random.floatRange(-4.82f, 4.82f), -5.25f};
    const float angle = random.floatRange(0, 2 * kPi);
    world_->setTransform(striker_.body, from, 0);
    world_->setLinearVelocity(striker_.body, Vec2{std::cos(angle), std::sin(angle)} * kShotSpeed);
  }

  void step() { world_->step(kStep); }

  // How far the deepest piece reaches past its allowed area (≤ 0 while all are inside).
  // A NaN position counts as infinitely far out.
  float worstOverreach() const {
    float worst = -kHalfSide;
    for (const Piece& piece : pieces_) {
      const Vec2 p = world_->position(piece.body) - kCentre;
      const float reach = std::max(std::abs(p.x), std::abs(p.y)) - (kHalfSide - piece.radius);
      worst = std::isnan(reach) ? INFINITY : std::max(worst, reach);
    }
    return worst;
  }

 private:
  void addRail(Vec2 offset, Vec2 halfExtents) {
    const BodyId rail = world_->createBody(BodyDef{.type = BodyType::Static, .position = kCentre + offset});
    world_->addShape(rail, ShapeDef{.kind = ShapeKind::Box, .halfExtents = halfExtents, .friction = 0.1f,
                                    .restitution = 0.6f});
  }

  void addMan(Vec2 offset) { addPiece(offset, kManRadius, 5.5f); }

  Piece addPiece(Vec2 offset, float radius, float mass) {
    const Vec2 home = kCentre + offset;
    const BodyId body = world_->createBody(BodyDef{.position = home, .linearDamping = 0.5f});
    world_->addShape(body, ShapeDef{.radius = radius, .friction = 0.05f, .restitution = 0.9f});
    world_->setMass(body, mass);
    pieces_.push_back(Piece{body, radius, home});
    return pieces_.back();
  }

  std::unique_ptr<PhysicsWorld> world_;
  std::vector<Piece> pieces_;
  Piece striker_;
};

// One run of consecutive shots on its own board.
struct SoakResult {
  float deepest = -kHalfSide;
  int escapes = 0;
  int firstEscapeShot = -1;
  float firstEscapeReach = 0;
};

SoakResult soak(int firstShot, int endShot) {
  SoakResult result;
  BoardSoak board;
  for (int shot = firstShot; shot < endShot; ++shot) {
    // Seeded by the shot, so a failing shot can be told by its number alone.
    Random random(kSeed + static_cast<uint64_t>(shot));
    board.shoot(random);
    for (int i = 0; i < kStepsPerShot; ++i) {
      board.step();
      const float overreach = board.worstOverreach();
      result.deepest = std::max(result.deepest, overreach);
      if (!(overreach <= kAllowedSink)) {
        if (result.escapes == 0) {
          result.firstEscapeShot = shot;
          result.firstEscapeReach = overreach;
        }
        ++result.escapes;
        break;
      }
    }
  }
  return result;
}

TEST(BoardSoakTest, FullForceShotsNeverLeaveTheWalls) {
  // The shots are split into fixed runs, each on its own board and thread, so the outcome
  // does not depend on how many cores the machine has.
  std::vector<SoakResult> results(kRuns);
  std::vector<std::thread> threads;
  for (int run = 0; run < kRuns; ++run) {
    threads.emplace_back([run, &results] { results[run] = soak(run * kShots / kRuns, (run + 1) * kShots / kRuns); });
  }
  for (std::thread& thread : threads) thread.join();

  float deepest = -kHalfSide;
  for (const SoakResult& result : results) {
    deepest = std::max(deepest, result.deepest);
    EXPECT_EQ(result.escapes, 0) << "first at shot " << result.firstEscapeShot << ", reaching "
                                 << result.firstEscapeReach << " units past the rail face";
  }
  std::printf("%d shots; deepest reach past a rail face %.4f units\n", kShots, deepest);
}

}  // namespace
}  // namespace engine
