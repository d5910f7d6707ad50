// One 0.02 s step of a busy board (20 moving pieces, 4 pocket sensors, 4 rails) through our
// PhysicsWorld, beside the bare Box2D world of the same bodies stepped the same way. The gap
// between the two is what the wrapper costs: slot look-ups, the contact recorder, events.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"

namespace {

// Game time covered by one benchmark iteration in both worlds.
constexpr float kStep = 0.02f;
// Splits each step into four solver steps of 0.02 / 4 = 0.005 s. This and the iteration counts
// below go to both worlds, so the solver is asked for equal work.
constexpr int kSubSteps = 4;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// 100 steps of 0.02 s are 2 s of play. Without the new layout the pieces would slow down and later
// steps would have less to do.
constexpr int kStepsPerReset = 100;  // a shot's worth, then the board is laid out again
constexpr int kPieces = 20;
constexpr float kCentreY = 1.195f;
constexpr float kHalfSide = 19.3f / 2;
constexpr float kRailHalf = 0.5f;
constexpr float kPocketRadius = 0.58f;
// One restitution for every shape, so that our smaller-of-two rule and Box2D's larger-of-two
// agree and both worlds play the same game.
constexpr float kRestitution = 0.9f;

// Start state of one piece. Both benchmarks build their bodies from the same list and return to it
// on every reset.
struct Start {
  float x, y, vx, vy, radius, density;
};

// A spread of pieces over the board, each moving at 20 to 100 units/s in its own direction.
std::vector<Start> layout() {
  // Fills four rows of five, 3.5 apart in x and 4 in y. Piece 7 is in column 2 of row 1: x = 0, y
  // = 1.195 - 2 = -0.805, speed 20 + 28 = 48.
  std::vector<Start> starts;
  for (int i = 0; i < kPieces; ++i) {
    // Entry 0 is the larger, heavier body; the benchmarks also make it the only bullet.
    const float radius = i == 0 ? 0.54f : 0.415f;
    const float mass = i == 0 ? 15.0f : 5.5f;
    const float x = -7.0f + 3.5f * static_cast<float>(i % 5);
    const float y = kCentreY - 6.0f + 4.0f * static_cast<float>(i / 5);
    const float angle = 2.39996f * static_cast<float>(i);  // golden angle: no two alike
    const float speed = 20.0f + 4.0f * static_cast<float>(i);
    // Bodies take their mass from density times area, so the wanted mass is divided by the
    // circle's area: 5.5 at radius 0.415 needs a density of about 10.2.
    starts.push_back({x, y, speed * std::cos(angle), speed * std::sin(angle), radius,
                      mass / (b2_pi * radius * radius)});
  }
  return starts;
}

struct RailBox {
  float x, y, hx, hy;
};

// The rails lie outside the playing square with their inner faces on its edge: the top one is
// centred at 1.195 + 9.65 + 0.5 = 11.345 and its face is at 10.845. The extra length makes them
// overlap at the corners, leaving no gap for a piece.
constexpr RailBox kRails[] = {
    {0, kCentreY + kHalfSide + kRailHalf, kHalfSide + 2 * kRailHalf, kRailHalf},
    {0, kCentreY - kHalfSide - kRailHalf, kHalfSide + 2 * kRailHalf, kRailHalf},
    {kHalfSide + kRailHalf, kCentreY, kRailHalf, kHalfSide + 2 * kRailHalf},
    {-kHalfSide - kRailHalf, kCentreY, kRailHalf, kHalfSide + 2 * kRailHalf},
};

// 9.65 - 0.58 = 9.07, which makes each pocket circle just touch the two rails of its corner from
// inside.
constexpr float kPocketInset = kHalfSide - kPocketRadius;
constexpr float kPockets[4][2] = {{-kPocketInset, kCentreY - kPocketInset},
                                  {kPocketInset, kCentreY - kPocketInset},
                                  {-kPocketInset, kCentreY + kPocketInset},
                                  {kPocketInset, kCentreY + kPocketInset}};

// Builds the board through the wrapper outside the timed loop. Any change to shapes, order or
// settings must be repeated in BM_BareBox2dStep, or the gap no longer shows the wrapper's cost
// alone.
void BM_OurWorldStep(benchmark::State& state) {
  using namespace engine;
  PhysicsSettings settings;
  settings.subSteps = kSubSteps;
  settings.velocityIterations = kVelocityIterations;
  settings.positionIterations = kPositionIterations;
  auto world = createPhysicsWorld(settings);
  for (const RailBox& rail : kRails) {
    const BodyId body = world->createBody(BodyDef{.type = BodyType::Static, .position = {rail.x, rail.y}});
    world->addShape(body, ShapeDef{.kind = ShapeKind::Box, .halfExtents = {rail.hx, rail.hy},
                                   .restitution = kRestitution});
  }
  for (const auto& pocket : kPockets) {
    const BodyId body = world->createBody(BodyDef{.type = BodyType::Static, .position = {pocket[0], pocket[1]}});
    world->addShape(body, ShapeDef{.radius = kPocketRadius, .restitution = kRestitution, .sensor = true});
  }
  const std::vector<Start> starts = layout();
  std::vector<BodyId> pieces;
  for (const Start& s : starts) {
    // The list is empty only for the first piece, so that one alone becomes a bullet.
    const BodyId body = world->createBody(BodyDef{.position = {s.x, s.y}, .bullet = pieces.empty()});
    world->addShape(body, ShapeDef{.radius = s.radius, .density = s.density, .restitution = kRestitution});
    pieces.push_back(body);
  }
  const auto reset = [&] {
    for (size_t i = 0; i < pieces.size(); ++i) {
      world->setTransform(pieces[i], {starts[i].x, starts[i].y}, 0);
      world->setLinearVelocity(pieces[i], {starts[i].vx, starts[i].vy});
      world->setAngularVelocity(pieces[i], 0);
    }
  };

  int stepsSinceReset = 0;
  size_t events = 0;
  reset();
  for (auto _ : state) {
    // Laying the board out again is setup, so the clock is paused around it.
    if (stepsSinceReset == kStepsPerReset) {
      state.PauseTiming();
      reset();
      stepsSinceReset = 0;
      state.ResumeTiming();
    }
    world->step(kStep);
    // Reading the events is timed too and has no counterpart in the bare loop, so it is part of
    // the measured gap.
    events += world->events().size();
    ++stepsSinceReset;
  }
  state.counters["events/step"] = benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_OurWorldStep);

void BM_BareBox2dStep(benchmark::State& state) {
  b2World world(b2Vec2(0, 0));
  for (const RailBox& rail : kRails) {
    b2BodyDef def;
    def.position.Set(rail.x, rail.y);
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(rail.hx, rail.hy);
    b2FixtureDef fixture;
    // CreateFixture clones the shape, so pointing at a local is enough.
    fixture.shape = &box;
    // The wrapper benchmark names no friction, restitution threshold or damping and gets its
    // defaults. These literals have to equal those defaults for the two worlds to play alike.
    fixture.friction = 0.1f;
    fixture.restitution = kRestitution;
    fixture.restitutionThreshold = 0.05f;
    body->CreateFixture(&fixture);
  }
  for (const auto& pocket : kPockets) {
    b2BodyDef def;
    def.position.Set(pocket[0], pocket[1]);
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = kPocketRadius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.friction = 0.1f;
    fixture.restitution = kRestitution;
    fixture.restitutionThreshold = 0.05f;
    fixture.density = 1;
    // A sensor reports overlap without pushing back, so pieces pass over the pockets.
    fixture.isSensor = true;
    body->CreateFixture(&fixture);
  }
  const std::vector<Start> starts = layout();
  std::vector<b2Body*> pieces;
  for (const Start& s : starts) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(s.x, s.y);
    def.angularDamping = 0.05f;
    def.bullet = pieces.empty();
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = s.radius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.friction = 0.1f;
    fixture.restitution = kRestitution;
    fixture.restitutionThreshold = 0.05f;
    fixture.density = s.density;
    body->CreateFixture(&fixture);
    pieces.push_back(body);
  }
  const auto reset = [&] {
    for (size_t i = 0; i < pieces.size(); ++i) {
      pieces[i]->SetTransform(b2Vec2(starts[i].x, starts[i].y), 0);
      pieces[i]->SetLinearVelocity(b2Vec2(starts[i].vx, starts[i].vy));
      pieces[i]->SetAngularVelocity(0);
      // Box2D lets resting bodies sleep, and SetTransform alone does not wake them.
      pieces[i]->SetAwake(true);
    }
  };

  int stepsSinceReset = 0;
  reset();
  for (auto _ : state) {
    if (stepsSinceReset == kStepsPerReset) {
      state.PauseTiming();
      reset();
      stepsSinceReset = 0;
      state.ResumeTiming();
    }
    // Does by hand the splitting that the wrapper does inside step, so one iteration is 0.02 s in
    // both and the times compare directly.
    for (int i = 0; i < kSubSteps; ++i) world.Step(kStep / kSubSteps, kVelocityIterations, kPositionIterations);
    ++stepsSinceReset;
  }
}
BENCHMARK(BM_BareBox2dStep);

}  // namespace

// Supplies main, which runs the benchmarks registered above.
BENCHMARK_MAIN();
