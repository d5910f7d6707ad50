// The Box2D backend seen through PhysicsWorld: events, materials, damping, body types,
// enabling, handles and sub-stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/box2d/box2d_world.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

constexpr float kStep = 0.02f;
constexpr float kManRadius = 0.415f;
constexpr float kPocketRadius = 0.58f;

// Both handles are kept because moving, mass and body type go by the body, while size, material
// and sensor state go by the shape.
struct Piece {
  BodyId body;
  ShapeId shape;
};

// Body user values are 10·n and shape user values 10·n + 1, so an event names both plainly.
Piece addCircle(PhysicsWorld& world, uint64_t n, Vec2 at, float radius, BodyType type = BodyType::Dynamic,
                bool sensor = false, float restitution = 0.5f) {
  BodyDef body;
  body.type = type;
  body.position = at;
  body.user = 10 * n;
  const BodyId id = world.createBody(body);
  ShapeDef shape;
  shape.radius = radius;
  shape.sensor = sensor;
  shape.restitution = restitution;
  shape.user = 10 * n + 1;
  return Piece{id, world.addShape(id, shape)};
}

// halfExtents are measured from the centre, so a rail at x = 2 with a half width of 0.5 has its
// near face at x = 1.5. The user values follow the same numbering as addCircle, which names()
// relies on.
Piece addRail(PhysicsWorld& world, uint64_t n, Vec2 at, Vec2 halfExtents, float restitution = 0.5f) {
  BodyDef body;
  body.type = BodyType::Static;
  body.position = at;
  body.user = 10 * n;
  const BodyId id = world.createBody(body);
  ShapeDef shape;
  shape.kind = ShapeKind::Box;
  shape.halfExtents = halfExtents;
  shape.restitution = restitution;
  shape.user = 10 * n + 1;
  return Piece{id, world.addShape(id, shape)};
}

// Steps `steps` times and gathers every step's events, in order.
std::vector<PhysicsEvent> run(PhysicsWorld& world, int steps, float dt = kStep) {
  std::vector<PhysicsEvent> all;
  for (int i = 0; i < steps; ++i) {
    world.step(dt);
    // events() holds what the latest step produced, so it has to be copied before the next step
    // replaces it.
    all.insert(all.end(), world.events().begin(), world.events().end());
  }
  return all;
}

// Steps until `done` holds, at most `maxSteps` times, and gathers the events on the way.
std::vector<PhysicsEvent> runUntil(PhysicsWorld& world, const std::function<bool()>& done, int maxSteps = 1000) {
  std::vector<PhysicsEvent> all;
  // The condition is tested before each step, so nothing is stepped once it holds. Running out of
  // steps is caught by the expectation after the loop, which keeps a stuck body from looping for
  // ever.
  for (int i = 0; i < maxSteps && !done(); ++i) {
    world.step(kStep);
    all.insert(all.end(), world.events().begin(), world.events().end());
  }
  EXPECT_TRUE(done());
  return all;
}

int countOf(const std::vector<PhysicsEvent>& events, PhysicsEventKind kind) {
  int count = 0;
  for (const PhysicsEvent& event : events) count += event.kind == kind ? 1 : 0;
  return count;
}

// Which of two touching pieces becomes A is not fixed for a contact, so either order is accepted,
// but a shape must appear on the same side as its own body. For pieces 1 and 2 that means bodies
// 10 and 20 with shapes 11 and 21.
bool names(const PhysicsEvent& event, uint64_t a, uint64_t b) {
  const bool forward = event.userBodyA == 10 * a && event.userBodyB == 10 * b &&
                       event.userShapeA == 10 * a + 1 && event.userShapeB == 10 * b + 1;
  const bool backward = event.userBodyA == 10 * b && event.userBodyB == 10 * a &&
                        event.userShapeA == 10 * b + 1 && event.userShapeB == 10 * a + 1;
  return forward || backward;
}

// ---------------------------------------------------------------------------------------------
// Triggers

class TriggerEntryTest : public ::testing::TestWithParam<float> {};

// The discs overlap while their centres are less than 0.58 + 0.415 = 0.995 apart, a stretch of
// 1.99 units. At 150 units/s the man covers 3 units in a step, so he can be outside both before
// and after the step that takes him through, and the entry must still be reported.
TEST_P(TriggerEntryTest, OneEntryPerPassAndAnotherOnReturn) {
  const float speed = GetParam();
  auto world = createPhysicsWorld();
  addCircle(*world, 1, {0, 0}, kPocketRadius, BodyType::Static, true);
  const Piece man = addCircle(*world, 2, {-4, 0}, kManRadius);
  world->setLinearVelocity(man.body, {speed, 0});

  auto events = runUntil(*world, [&] { return world->position(man.body).x > 4; });
  // One event for the whole pass: staying inside does not repeat the entry, and leaving gives no
  // event of its own.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, PhysicsEventKind::TriggerEnter);
  // A is the pocket, B the man that entered it.
  EXPECT_EQ(events[0].userBodyA, 10u);
  EXPECT_EQ(events[0].userShapeA, 11u);
  EXPECT_EQ(events[0].userBodyB, 20u);
  EXPECT_EQ(events[0].userShapeB, 21u);

  // The man is now beyond the pocket, so sending him back checks that the first entry was closed
  // when he left; a touch still held as open would hide the second one.
  world->setLinearVelocity(man.body, {-speed, 0});
  events = runUntil(*world, [&] { return world->position(man.body).x < -4; });
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, PhysicsEventKind::TriggerEnter);
  EXPECT_EQ(events[0].userBodyB, 20u);
}

// A crawl that spends many steps inside, a shot, and a man struck at full force that crosses
// the pocket within one step.
INSTANTIATE_TEST_SUITE_P(Speeds, TriggerEntryTest, ::testing::Values(3.0f, 30.0f, 150.0f));

TEST(TriggerTest, TwoSensorsTouchingReportEachOtherOnce) {
  auto world = createPhysicsWorld();
  addCircle(*world, 1, {0, 0}, kPocketRadius, BodyType::Static, true);
  const Piece probe = addCircle(*world, 2, {-3, 0}, 0.3f, BodyType::Dynamic, true);
  world->setLinearVelocity(probe.body, {2, 0});
  // In 60 steps of 0.02 s the probe goes 2.4 units, from -3 to -0.6. The touch starts at 0.58 +
  // 0.3 = 0.88 from the centre, so it falls inside the run and the probe is still within the
  // pocket at the end.
  const auto events = run(*world, 60);
  ASSERT_EQ(events.size(), 2u);
  for (const PhysicsEvent& event : events) EXPECT_EQ(event.kind, PhysicsEventKind::TriggerEnter);
  // Each sensor reports as A with the other as B, so the two events mirror one another and are not
  // a duplicate.
  EXPECT_EQ(events[0].userShapeA, events[1].userShapeB);
  EXPECT_EQ(events[0].userShapeB, events[1].userShapeA);
  EXPECT_TRUE(names(events[0], 1, 2));
}

TEST(TriggerTest, SensorSwitchedToSolidBlocksAndBackLetsThrough) {
  auto world = createPhysicsWorld();
  const Piece gate = addCircle(*world, 1, {0, 0}, kPocketRadius, BodyType::Static, false);
  const Piece man = addCircle(*world, 2, {-3, 0}, kManRadius);

  // Switched before the first step, while the two are still apart. The man then travels 10 units
  // in the second that follows, from -3 to 7, straight through the gate.
  world->setShapeSensor(gate.shape, true);
  world->setLinearVelocity(man.body, {10, 0});
  auto events = run(*world, 50);
  EXPECT_GT(world->position(man.body).x, 3.0f);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, PhysicsEventKind::TriggerEnter);
  EXPECT_EQ(events[0].userShapeA, 11u);

  world->setShapeSensor(gate.shape, false);
  world->setLinearVelocity(man.body, {-10, 0});
  events = run(*world, 50);
  // Unblocked, the man would go from 7 back to -3 in these 50 steps. Staying on the positive side
  // shows that the gate, solid again, stopped him.
  EXPECT_GT(world->position(man.body).x, 0.0f);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, PhysicsEventKind::ContactBegin);
}

// ---------------------------------------------------------------------------------------------
// Changes to shapes and bodies that are already touching

struct TouchChangeCase {
  std::string name;
  // Applied while the man rests inside the pocket, whose entry was already reported.
  std::function<void(PhysicsWorld&, const Piece& pocket, const Piece& man)> change;
  // Entries expected after the change: 0 when the touch goes on without a break, 1 when the change
  // ends it and a new one starts.
  int newEntries;
};

class TouchChangeTest : public ::testing::TestWithParam<TouchChangeCase> {};

TEST_P(TouchChangeTest, EntryCountsAndLeavingStillWorks) {
  const TouchChangeCase& c = GetParam();
  auto world = createPhysicsWorld();
  const Piece pocket = addCircle(*world, 1, {0, 0}, kPocketRadius, BodyType::Static, true);
  // At 0.9 from the pocket's centre the man is inside the 0.995 at which the discs touch, by less
  // than a tenth of a unit. A sensor does not push him out, so he rests there until something
  // moves him.
  const Piece man = addCircle(*world, 2, {0.9f, 0}, kManRadius);
  ASSERT_EQ(countOf(run(*world, 1), PhysicsEventKind::TriggerEnter), 1);
  // Long enough for the man to fall asleep, which must not hide a new entry.
  run(*world, 50);

  c.change(*world, pocket, man);
  // Entries within change() itself are not counted: the events of a step taken there are dropped,
  // and counting starts with the first step of this run.
  EXPECT_EQ(countOf(run(*world, 10), PhysicsEventKind::TriggerEnter), c.newEntries);

  // Whatever was changed, leaving ends the entry and coming back is one new entry.
  world->setLinearVelocity(man.body, {8, 0});
  // At 8 units/s the man goes from 0.9 to 8.9 in one second, well clear of the pocket even at its
  // grown size.
  EXPECT_EQ(countOf(run(*world, 50), PhysicsEventKind::TriggerEnter), 0);
  world->setLinearVelocity(man.body, {-8, 0});
  // The way back is just long enough. He moves 0.16 a step, so he is at 1.06 after 49 steps and at
  // 0.90 after 50; with the original sizes, touching at 0.995, the entry comes in the very last
  // step. Fewer steps or a lower speed would miss it.
  EXPECT_EQ(countOf(run(*world, 50), PhysicsEventKind::TriggerEnter), 1);
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and made of letters, digits and underscores. The same holds for the other suites named this way.
INSTANTIATE_TEST_SUITE_P(
    Changes, TouchChangeTest,
    ::testing::Values(
        TouchChangeCase{"GrowPocket",
                        [](PhysicsWorld& w, const Piece& pocket, const Piece&) {
                          // Growing keeps the two overlapping throughout, so the touch goes on and
                          // must not be reported afresh, even if the backend has to rebuild the
                          // shape to resize it.
                          w.setShapeSize(pocket.shape, 0.7f, {});
                        },
                        0},
        TouchChangeCase{"GrowMan",
                        [](PhysicsWorld& w, const Piece&, const Piece& man) {
                          w.setShapeSize(man.shape, 0.5f, {});
                        },
                        0},
        TouchChangeCase{"PocketBecomesKinematic",
                        [](PhysicsWorld& w, const Piece& pocket, const Piece&) {
                          w.setBodyType(pocket.body, BodyType::Kinematic);
                        },
                        0},
        TouchChangeCase{"ManMaterialAndBullet",
                        [](PhysicsWorld& w, const Piece&, const Piece& man) {
                          w.setShapeMaterial(man.shape, 0.3f, 0.2f);
                          w.setBullet(man.body, true);
                        },
                        0},
        TouchChangeCase{"ShrinkApartThenGrowBack",
                        [](PhysicsWorld& w, const Piece& pocket, const Piece&) {
                          // At 0.1 the discs touch within 0.515, so the man at 0.9 is outside. The
                          // step that follows lets the world see them apart; growing back to 0.58
                          // then makes a new touch.
                          w.setShapeSize(pocket.shape, 0.1f, {});
                          w.step(kStep);
                          w.setShapeSize(pocket.shape, kPocketRadius, {});
                        },
                        1},
        TouchChangeCase{"PocketDisabledAndEnabled",
                        [](PhysicsWorld& w, const Piece& pocket, const Piece&) {
                          // No step runs between the two calls, yet this counts as a new entry:
                          // disabling ends the touch at once instead of waiting for the next step
                          // to notice.
                          w.setShapeEnabled(pocket.shape, false);
                          w.setShapeEnabled(pocket.shape, true);
                        },
                        1},
        TouchChangeCase{"ManBodyDisabledAndEnabled",
                        [](PhysicsWorld& w, const Piece&, const Piece& man) {
                          w.setBodyEnabled(man.body, false);
                          w.step(kStep);
                          w.setBodyEnabled(man.body, true);
                        },
                        1},
        TouchChangeCase{"ManTeleportedOutAndBack",
                        [](PhysicsWorld& w, const Piece&, const Piece& man) {
                          // Moving a body by hand ends a touch just as rolling away does, once a
                          // step has run at the far position. Coming back to the same spot is then
                          // a new entry.
                          w.setTransform(man.body, {5, 5}, 0);
                          w.step(kStep);
                          w.setTransform(man.body, {0.9f, 0}, 0);
                        },
                        1}),
    [](const ::testing::TestParamInfo<TouchChangeCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Contacts

struct ContactCase {
  std::string name;
  bool railTarget;     // a static rail below the mover; otherwise a resting man ahead of it
  float moverRadius;
  float moverMass;
  Vec2 velocity;
  float approachSpeed;  // expected relative normal speed at the touch
};

class ContactBeginTest : public ::testing::TestWithParam<ContactCase> {};

TEST_P(ContactBeginTest, NamesBothOnceWithTheApproachSpeed) {
  const ContactCase& c = GetParam();
  auto world = createPhysicsWorld();
  const Piece mover = addCircle(*world, 1, {0, 0}, c.moverRadius);
  world->setMass(mover.body, c.moverMass);
  // At 100 units/s the striker covers 2 units in a step, more than the thickness of the rail.
  // Box2D checks a bullet's path against other dynamic bodies too, where an ordinary body's is
  // checked against static and kinematic ones, so this matters for the resting man.
  world->setBullet(mover.body, true);
  if (c.railTarget) {
    addRail(*world, 2, {0, -3}, {20, 0.5f});
  } else {
    const Piece man = addCircle(*world, 2, {3, 0}, kManRadius);
    world->setMass(man.body, 5.5f);
  }
  world->setLinearVelocity(mover.body, c.velocity);

  // Half a second is enough for the slowest approach, 2.085 units at 8 units/s, or about 0.26 s.
  // Nothing else stands in the mover's way, so a second event would mean that the same touch was
  // reported twice.
  const auto events = run(*world, 25);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, PhysicsEventKind::ContactBegin);
  EXPECT_TRUE(names(events[0], 1, 2));
  // The speed must be the one before the collision is solved; read afterwards, it would already
  // carry the bounce.
  EXPECT_NEAR(events[0].approachSpeed, c.approachSpeed, 0.02f * c.approachSpeed);
}

// Only the part of the velocity along the contact normal counts. In the angled case (6, -8) is a
// speed of 10, but the 6 runs along the rail, leaving an approach of 8.
INSTANTIATE_TEST_SUITE_P(
    Impacts, ContactBeginTest,
    ::testing::Values(ContactCase{"ManOnMan", false, kManRadius, 5.5f, {10, 0}, 10},
                      ContactCase{"StrikerOnMan", false, 0.54f, 15, {100, 0}, 100},
                      ContactCase{"ManOnRailHeadOn", true, kManRadius, 5.5f, {0, -20}, 20},
                      ContactCase{"ManOnRailAtAnAngle", true, kManRadius, 5.5f, {6, -8}, 8},
                      ContactCase{"StrikerOnRailFullForce", true, 0.54f, 15, {0, -100}, 100}),
    [](const ::testing::TestParamInfo<ContactCase>& info) { return info.param.name; });

struct BounceCase {
  std::string name;
  bool railTarget;
  float moverRestitution;
  float targetRestitution;
  float speed;
  float moverAfter;   // the mover's velocity along its approach after the bounce
  float targetAfter;  // the man's, when the target is a man of the same mass
};

// Box2D's own mixing rule takes the larger restitution, which would send a mover at 10 back at 9
// from both rails at that speed. Expecting 6 in either arrangement shows that the smaller value is
// used, whichever side it is on.
class BounceTest : public ::testing::TestWithParam<BounceCase> {};

// The less lively material of the two decides the bounce, so a coin of 0.9 loses speed on a
// rail of 0.6; slow taps above the lowered threshold still bounce.
TEST_P(BounceTest, SmallerRestitutionWins) {
  const BounceCase& c = GetParam();
  auto world = createPhysicsWorld();
  const Piece mover = addCircle(*world, 1, {0, 0}, kManRadius, BodyType::Dynamic, false, c.moverRestitution);
  Piece target;
  if (c.railTarget) {
    target = addRail(*world, 2, {2, 0}, {0.5f, 20}, c.targetRestitution);
  } else {
    target = addCircle(*world, 2, {1, 0}, kManRadius, BodyType::Dynamic, false, c.targetRestitution);
  }
  world->setLinearVelocity(mover.body, {c.speed, 0});

  // Long enough for the slowest case to touch and part.
  const int steps = static_cast<int>(2.0f / c.speed / kStep) + 10;
  // The step count grows as the speed falls: about 20 steps at 10 units/s and about 210 at 0.5.
  // The gap to the rail is 1.5 - 0.415 = 1.085 units, which the slow tap needs 2.17 s of its 4.2 s
  // to cross.
  ASSERT_EQ(countOf(run(*world, steps), PhysicsEventKind::ContactBegin), 1);
  const float tolerance = 0.03f * c.speed;
  EXPECT_NEAR(world->linearVelocity(mover.body).x, c.moverAfter, tolerance);
  // A static rail has no velocity of its own to check, so targetAfter is left at 0 and unused in
  // the rail cases.
  if (!c.railTarget) {
    EXPECT_NEAR(world->linearVelocity(target.body).x, c.targetAfter, tolerance);
  }
}

// The slow tap comes in at 0.5 and must leave at 0.5 · 0.6 = 0.3, although Box2D's stock threshold
// of 1 unit/s would swallow the bounce. For the man on a dead man e is 0.5, so the mover keeps 10
// · 0.5 / 2 = 2.5 and the target takes 7.5.
INSTANTIATE_TEST_SUITE_P(
    Materials, BounceTest,
    ::testing::Values(BounceCase{"LivelyManOnDeadRail", true, 0.9f, 0.6f, 10, -6, 0},
                      BounceCase{"DeadManOnLivelyRail", true, 0.6f, 0.9f, 10, -6, 0},
                      BounceCase{"SlowTapOnRail", true, 0.9f, 0.6f, 0.5f, -0.3f, 0},
                      // Equal masses: the mover keeps v(1 − e)/2, the target takes v(1 + e)/2.
                      BounceCase{"ManOnMan", false, 0.9f, 0.9f, 10, 0.5f, 9.5f},
                      BounceCase{"ManOnDeadMan", false, 0.9f, 0.5f, 10, 2.5f, 7.5f}),
    [](const ::testing::TestParamInfo<BounceCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Damping and sub-steps

struct DampingCase {
  std::string name;
  float damping;
  int subSteps;
  float dt;
  int steps;
  bool viaSetter;  // set after creation instead of in the BodyDef
};

class DampingTest : public ::testing::TestWithParam<DampingCase> {};

TEST_P(DampingTest, FollowsTheClosedForm) {
  const DampingCase& c = GetParam();
  PhysicsSettings settings;
  settings.subSteps = c.subSteps;
  auto world = createPhysicsWorld(settings);
  BodyDef def;
  def.linearDamping = c.viaSetter ? 0.0f : c.damping;
  const BodyId body = world->createBody(def);
  world->addShape(body, ShapeDef{});
  // Set before the first step, so both ways of giving the damping must lead to the same curve from
  // the start.
  if (c.viaSetter) world->setLinearDamping(body, c.damping);
  const float v0 = 10;
  world->setLinearVelocity(body, {v0, 0});

  run(*world, c.steps, c.dt);
  const double h = static_cast<double>(c.dt) / c.subSteps;
  // Box2D damps implicitly, dividing the velocity by 1 + h·damping in every sub-step, so the
  // result depends slightly on how the step is cut. For the light case h is 0.005 and there are
  // 200 sub-steps: 10 / 1.0025^200 is about 6.07. Damping once per whole step would give another
  // number.
  const double expected = v0 * std::pow(1.0 / (1.0 + h * c.damping), c.subSteps * c.steps);
  EXPECT_NEAR(world->linearVelocity(body).x, expected, 1e-3 * expected);
  EXPECT_FLOAT_EQ(world->linearVelocity(body).y, 0.0f);
}

// Sub-step count and step length vary along with the damping, so that a backend which damped by a
// fixed time or a fixed number of sub-steps would miss some of the cases.
INSTANTIATE_TEST_SUITE_P(
    Drags, DampingTest,
    ::testing::Values(DampingCase{"Light", 0.5f, 4, 0.02f, 50, false},
                      DampingCase{"Heavy", 2.0f, 4, 0.02f, 50, false},
                      DampingCase{"EightSubSteps", 1.0f, 8, 0.02f, 25, false},
                      DampingCase{"SixtiethFrames", 1.0f, 4, 1.0f / 60, 60, false},
                      DampingCase{"SetLater", 1.5f, 4, 0.02f, 50, true}),
    [](const ::testing::TestParamInfo<DampingCase>& info) { return info.param.name; });

// The surface's friction: a constant deceleration that stops a body dead at v0²/2a and never
// pushes it back; spin stops the same way; set in the BodyDef or later, both work.
TEST(SurfaceFrictionTest, StopsSlidingAndSpinningBodiesDeadWithoutReversing) {
  for (const bool viaSetter : {false, true}) {
    SCOPED_TRACE(viaSetter ? "set later" : "in the body definition");
    auto world = createPhysicsWorld();
    BodyDef def;
    if (!viaSetter) {
      def.surfaceFriction = 20;
      def.spinFriction = 50;
    }
    const BodyId body = world->createBody(def);
    world->addShape(body, ShapeDef{});
    if (viaSetter) world->setSurfaceFriction(body, 20, 50);
    world->setLinearVelocity(body, {6, 8});  // 10 units/s
    world->setAngularVelocity(body, -30);
    run(*world, 35, kStep);  // 0.7 s: the slide (0.5 s) and the spin (0.6 s) are both over
    // Compared exactly with zero: the friction must clamp at a standstill. A subtraction that ran
    // past zero would leave a small remainder or make the body swing back and forth.
    EXPECT_EQ(world->linearVelocity(body).x, 0.0f);
    EXPECT_EQ(world->linearVelocity(body).y, 0.0f);
    EXPECT_EQ(world->angularVelocity(body), 0.0f);
    const Vec2 p = world->position(body);
    // v²/2a gives 100 / 40 = 2.5 units. The tolerance leaves room for the friction being applied
    // in finite sub-steps rather than continuously.
    EXPECT_NEAR(std::hypot(p.x, p.y), 10.0f * 10.0f / (2 * 20.0f), 0.05f);
    EXPECT_NEAR(p.y / p.x, 8.0f / 6.0f, 1e-3f) << "friction only slows, it never turns a body";
    run(*world, 50, kStep);
    EXPECT_EQ(world->position(body).x, p.x) << "a stopped body creeps nowhere";
  }
  // Without it, the same body keeps its speed.
  auto world = createPhysicsWorld();
  // The control case: with no friction asked for, neither the surface nor a default damping may
  // take speed away.
  const BodyId body = world->createBody(BodyDef{});
  world->addShape(body, ShapeDef{});
  world->setLinearVelocity(body, {10, 0});
  run(*world, 30, kStep);
  EXPECT_NEAR(world->linearVelocity(body).x, 10.0f, 1e-4f);
}

// The friction a body has now is the one it rubs with: raised later, cleared, or never given
// to a body made in the slot of a destroyed rubbing one.
TEST(SurfaceFrictionTest, RubsWithTheFrictionItHasNow) {
  auto world = createPhysicsWorld();
  BodyDef def;
  def.surfaceFriction = 20;
  const BodyId raised = world->createBody(def);
  world->addShape(raised, ShapeDef{});
  // Replaces the 20 from the definition. Adding to it, or keeping the first value, would change
  // the stopping distance checked below.
  world->setSurfaceFriction(raised, 40, 0);
  const BodyId cleared = world->createBody(def);
  world->addShape(cleared, ShapeDef{});
  world->setSurfaceFriction(cleared, 0, 0);
  const BodyId doomed = world->createBody(def);
  world->addShape(doomed, ShapeDef{});
  // Destroyed while it still has friction, so whatever the world keeps for this slot has to be
  // cleared before the slot is used again.
  world->destroyBody(doomed);
  const BodyId reused = world->createBody(BodyDef{});
  world->addShape(reused, ShapeDef{});
  ASSERT_EQ(reused.index, doomed.index) << "the new body takes the freed slot";
  // The bodies were all created at the origin and would push one another apart. They are moved
  // onto separate lines before the first step so that friction alone decides their speeds.
  world->setTransform(cleared, {0, 10}, 0);
  world->setTransform(reused, {0, 20}, 0);
  for (const BodyId body : {raised, cleared, reused}) world->setLinearVelocity(body, {10, 0});
  run(*world, 35, kStep);
  EXPECT_EQ(world->linearVelocity(raised).x, 0.0f);
  // The distance tells the two values apart, since the body would have stopped within these 0.7 s
  // at either one: 100 / 80 = 1.25 units with a friction of 40, but 2.5 with the earlier 20.
  EXPECT_NEAR(world->position(raised).x, 10.0f * 10.0f / (2 * 40.0f), 0.05f);
  EXPECT_NEAR(world->linearVelocity(cleared).x, 10.0f, 1e-4f);
  EXPECT_NEAR(world->linearVelocity(reused).x, 10.0f, 1e-4f);
}

// Where the build silences Box2D's own step timers, the library's steps really reach the silent
// ones: its profile reads zero. (A Box2D linked so that it keeps its timers is left to them.)
TEST(Box2dTimersTest, SilencedTimersReachTheLibrarysSteps) {
  if (!box2dTimersSilenced()) GTEST_SKIP() << "this Box2D keeps its own timers";
  // Drives a b2World directly, because the profile read below is Box2D's own and is filled in by
  // its Step.
  b2World world(b2Vec2(0, 0));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.linearVelocity.Set(1, 0);
  b2CircleShape circle;
  circle.m_radius = kManRadius;
  for (int i = 0; i < 20; ++i) {
    def.position.Set(static_cast<float>(i % 5), static_cast<float>(i / 5));
    world.CreateBody(&def)->CreateFixture(&circle, 1.0f);
  }
  for (int i = 0; i < 50; ++i) world.Step(0.005f, 8, 3);
  // The profile describes the latest step. The parts are checked next to the total, so a timer
  // silenced in just one place does not pass.
  EXPECT_EQ(world.GetProfile().step, 0.0f);
  EXPECT_EQ(world.GetProfile().solve, 0.0f);
  EXPECT_EQ(world.GetProfile().collide, 0.0f);
}

struct FastStepCase {
  std::string name;
  int subSteps;
  float dt;
};

class FastBodyTest : public ::testing::TestWithParam<FastStepCase> {};

// However the step is cut, a man struck at full force keeps his speed in open space: no
// per-step translation cap may slow him.
TEST_P(FastBodyTest, KeepsFullSpeed) {
  const FastStepCase& c = GetParam();
  PhysicsSettings settings;
  settings.subSteps = c.subSteps;
  auto world = createPhysicsWorld(settings);
  const Piece man = addCircle(*world, 1, {0, 0}, kManRadius);
  const float speed = 150;
  world->setLinearVelocity(man.body, {speed, 0});
  // One step is enough and makes the check strict: the velocity and the distance covered must both
  // be right at once, so a cap that shortened the move would show.
  world->step(c.dt);
  EXPECT_NEAR(world->linearVelocity(man.body).x, speed, 1e-3f * speed);
  EXPECT_NEAR(world->position(man.body).x, speed * c.dt, 1e-3f * speed * c.dt);
}

// The single sub-step is the hard case. 150 units/s for 0.02 s is 3 units in one go, beyond the 2
// units that stock Box2D allows a body per step; two sub-steps make it 1.5 each, and the long
// frame in four comes to 1.875.
INSTANTIATE_TEST_SUITE_P(Steps, FastBodyTest,
                         ::testing::Values(FastStepCase{"OneSubStep", 1, 0.02f},
                                           FastStepCase{"TwoSubSteps", 2, 0.02f},
                                           FastStepCase{"Default", 4, 0.02f},
                                           FastStepCase{"LongFrame", 4, 0.05f},
                                           FastStepCase{"SixtiethFrame", 4, 1.0f / 60}),
                         [](const ::testing::TestParamInfo<FastStepCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Body types, mass and impulses

struct ImpulseCase {
  std::string name;
  BodyType type;
  Vec2 velocityBefore;
  Vec2 velocityAfter;
};

class ImpulseTest : public ::testing::TestWithParam<ImpulseCase> {};

TEST_P(ImpulseTest, OnlyDynamicBodiesAnswer) {
  const ImpulseCase& c = GetParam();
  auto world = createPhysicsWorld();
  BodyDef def;
  def.type = c.type;
  const BodyId body = world->createBody(def);
  world->addShape(body, ShapeDef{});
  // Applied to all three types on purpose: on a kinematic or static body a set mass must not make
  // it answer the impulse.
  world->setMass(body, 15);
  world->setLinearVelocity(body, c.velocityBefore);
  world->applyImpulse(body, {30, -15});
  // Read before any step, so the impulse must act on the velocity at once rather than wait for the
  // next step.
  EXPECT_NEAR(world->linearVelocity(body).x, c.velocityAfter.x, 1e-5f);
  EXPECT_NEAR(world->linearVelocity(body).y, c.velocityAfter.y, 1e-5f);
  world->step(kStep);
  EXPECT_NEAR(world->linearVelocity(body).x, c.velocityAfter.x, 1e-4f);
  EXPECT_NEAR(world->position(body).x, c.velocityAfter.x * kStep, 1e-4f);
}

// For the dynamic body (30, -15) / 15 adds (2, -1) to (3, 0), giving (5, -1). The kinematic one
// keeps the velocity it was given, and the static one does not even take it.
INSTANTIATE_TEST_SUITE_P(Types, ImpulseTest,
                         ::testing::Values(ImpulseCase{"Dynamic", BodyType::Dynamic, {3, 0}, {5, -1}},
                                           ImpulseCase{"Kinematic", BodyType::Kinematic, {3, 0}, {3, 0}},
                                           ImpulseCase{"Static", BodyType::Static, {3, 0}, {0, 0}}),
                         [](const ::testing::TestParamInfo<ImpulseCase>& info) { return info.param.name; });

TEST(BodyTypeTest, KinematicKeepsItsVelocityAndPushesMenWithoutBeingPushed) {
  auto world = createPhysicsWorld();
  const Piece pusher = addCircle(*world, 1, {0, 0}, 0.54f);
  const Piece man = addCircle(*world, 2, {2, 0}, kManRadius);
  world->setLinearVelocity(pusher.body, {5, 0});
  // The type changes after the velocity is set, and the velocity must survive it; the next line
  // checks this before a step can hide a loss.
  world->setBodyType(pusher.body, BodyType::Kinematic);
  EXPECT_EQ(world->linearVelocity(pusher.body), (Vec2{5, 0}));
  run(*world, 50);
  EXPECT_FLOAT_EQ(world->linearVelocity(pusher.body).x, 5.0f);
  // The pusher acts as if infinitely heavy. With a restitution of 0.5 the man leaves at about 5 +
  // 0.5 · 5 = 7.5, faster than the pusher, so he is thrown ahead and not merely carried along.
  EXPECT_GT(world->linearVelocity(man.body).x, 5.0f);
}

TEST(MassTest, SetMassHoldsThroughShapeChangesAndTypeChanges) {
  auto world = createPhysicsWorld();
  const Piece striker = addCircle(*world, 1, {0, 0}, 0.54f);
  world->setMass(striker.body, 15);
  EXPECT_FLOAT_EQ(world->mass(striker.body), 15.0f);

  // Adding a shape makes Box2D work the mass out again from the densities, so the set mass has to
  // be put back after this and after the changes that follow.
  world->addShape(striker.body, ShapeDef{.radius = 0.2f, .offset = {0.1f, 0}, .density = 4});
  EXPECT_FLOAT_EQ(world->mass(striker.body), 15.0f);
  world->setShapeSize(striker.shape, 0.6f, {});
  EXPECT_FLOAT_EQ(world->mass(striker.body), 15.0f);
  world->setShapeEnabled(striker.shape, false);
  world->setShapeEnabled(striker.shape, true);
  EXPECT_FLOAT_EQ(world->mass(striker.body), 15.0f);

  world->setBodyType(striker.body, BodyType::Kinematic);
  // Reads 0 while the body is kinematic, but the set value is remembered and returns with the
  // dynamic type.
  EXPECT_FLOAT_EQ(world->mass(striker.body), 0.0f);
  world->setBodyType(striker.body, BodyType::Dynamic);
  EXPECT_FLOAT_EQ(world->mass(striker.body), 15.0f);
  // Checks the mass the solver really uses, not just the one reported: 30 / 15 = 2.
  world->applyImpulse(striker.body, {30, 0});
  EXPECT_FLOAT_EQ(world->linearVelocity(striker.body).x, 2.0f);

  // Back to the shapes' density: a disc of 0.6 and one of 0.2 at density 4.
  world->setMass(striker.body, 0);
  // A mass of 0 drops the override. The second disc counts four times per area, so the sum is π ·
  // (0.36 + 4 · 0.04) = 0.52π, about 1.63, using the resized radius of 0.6.
  const float fromDensity = kPi * 0.6f * 0.6f + 4 * kPi * 0.2f * 0.2f;
  EXPECT_NEAR(world->mass(striker.body), fromDensity, 1e-4f);
}

// A set mass must behave like the same mass from density: same centre, and rotational inertia
// scaled with it, or glancing hits would spin the striker far too much.
TEST(MassTest, SetMassMovesLikeTheSameMassFromDensity) {
  // Plays the same hit twice, with the mass coming either from density or from setMass, and
  // returns the velocity and spin afterwards. The rest of the setup is identical, so a difference
  // has to come from the mass data.
  const auto glancingHit = [](bool viaSetMass) {
    auto world = createPhysicsWorld();
    world->addShape(world->createBody(BodyDef{.type = BodyType::Static, .position = {0, -2}}),
                    ShapeDef{.kind = ShapeKind::Box, .halfExtents = {20, 0.5f}, .friction = 0.8f});
    const float radius = 0.54f, mass = 15;
    const BodyId striker = world->createBody(BodyDef{});
    // A lopsided striker: its centre of mass sits off the body origin.
    const float density = viaSetMass ? 1.0f : mass / (kPi * radius * radius * 1.25f);
    // The two discs have areas of πr² and πr²/4, 1.25πr² together; this is where the 1.25 in the
    // density comes from. It works out at about 13.1 for a mass of 15.
    world->addShape(striker, ShapeDef{.radius = radius, .density = density, .friction = 0.8f});
    world->addShape(striker, ShapeDef{.radius = radius / 2, .offset = {0.2f, 0}, .density = density,
                                      .friction = 0.8f});
    // With density 1 the shapes weigh about 1.15, so this scales the mass some 13 times. If the
    // rotational inertia stayed behind, the same friction would spin the striker about 13 times as
    // hard.
    if (viaSetMass) world->setMass(striker, mass);
    EXPECT_NEAR(world->mass(striker), mass, 1e-3f);
    world->setLinearVelocity(striker, {20, -20});
    run(*world, 10);
    return std::pair{world->linearVelocity(striker), world->angularVelocity(striker)};
  };
  const auto [velocityFromDensity, spinFromDensity] = glancingHit(false);
  const auto [velocityFromMass, spinFromMass] = glancingHit(true);
  // Makes sure the hit really produced spin; with both near zero, the comparison below would prove
  // nothing.
  ASSERT_GT(std::abs(spinFromDensity), 1.0f);
  EXPECT_NEAR(spinFromMass, spinFromDensity, 1e-3f * std::abs(spinFromDensity));
  EXPECT_NEAR(velocityFromMass.x, velocityFromDensity.x, 1e-3f * 20);
  EXPECT_NEAR(velocityFromMass.y, velocityFromDensity.y, 1e-3f * 20);
}

TEST(MassTest, MassSetWithoutDensityStillHasRotationalInertia) {
  auto world = createPhysicsWorld();
  const BodyId floorBody = world->createBody(BodyDef{.type = BodyType::Static, .position = {0, -1}});
  world->addShape(floorBody, ShapeDef{.kind = ShapeKind::Box, .halfExtents = {20, 0.5f}, .friction = 1});
  const BodyId body = world->createBody(BodyDef{});
  // Without density the shape gives the body no inertia to scale up from, so setMass has to derive
  // it another way. The disc starts exactly on the floor: its radius reaches down to -0.5, the
  // floor's top.
  world->addShape(body, ShapeDef{.radius = 0.5f, .density = 0, .friction = 1});
  world->setMass(body, 5.5f);
  EXPECT_FLOAT_EQ(world->mass(body), 5.5f);
  world->applyImpulse(body, {11, 0});
  EXPECT_FLOAT_EQ(world->linearVelocity(body).x, 2.0f);
  // Sliding on a rough floor makes a disc roll forward (clockwise), which friction can only do
  // to a body with finite rotational inertia.
  world->setLinearVelocity(body, {5, -1});
  run(*world, 10);
  // Clockwise is negative here. With no rotational inertia Box2D treats a body as unable to turn,
  // and the spin would stay at 0.
  EXPECT_LT(world->angularVelocity(body), -0.5f);
}

// ---------------------------------------------------------------------------------------------
// Enabling and disabling

struct DisableCase {
  std::string name;
  bool sensorTarget;
  bool toggleBody;  // disable the target's body instead of its shape
};

class DisableTest : public ::testing::TestWithParam<DisableCase> {};

TEST_P(DisableTest, DisabledTargetIsIgnoredAndWorksAgainWhenEnabled) {
  const DisableCase& c = GetParam();
  auto world = createPhysicsWorld();
  const Piece target = addCircle(*world, 1, {0, 0}, kPocketRadius, BodyType::Static, c.sensorTarget);
  const Piece man = addCircle(*world, 2, {-3, 0}, kManRadius);
  // Switches the whole body or just the shape, as the case asks, so that both ways go through the
  // same checks.
  const auto setEnabled = [&](bool on) {
    if (c.toggleBody) {
      world->setBodyEnabled(target.body, on);
    } else {
      world->setShapeEnabled(target.shape, on);
    }
  };

  setEnabled(false);
  world->setLinearVelocity(man.body, {10, 0});
  // No event of either kind, even though the man passes right over the target on his way from -3
  // to 7.
  EXPECT_TRUE(run(*world, 50).empty());
  EXPECT_GT(world->position(man.body).x, 3.0f);

  setEnabled(true);
  world->setLinearVelocity(man.body, {-10, 0});
  // Sixty steps bring an unhindered man from 7 to -5, past the -3 that the sensor cases check for;
  // a solid target turns him back on the positive side.
  const auto events = run(*world, 60);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(names(events[0], 1, 2));
  if (c.sensorTarget) {
    EXPECT_EQ(events[0].kind, PhysicsEventKind::TriggerEnter);
    EXPECT_LT(world->position(man.body).x, -3.0f);
  } else {
    EXPECT_EQ(events[0].kind, PhysicsEventKind::ContactBegin);
    EXPECT_GT(world->position(man.body).x, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, DisableTest,
                         ::testing::Values(DisableCase{"SensorShape", true, false},
                                           DisableCase{"SolidShape", false, false},
                                           DisableCase{"SensorBody", true, true},
                                           DisableCase{"SolidBody", false, true}),
                         [](const ::testing::TestParamInfo<DisableCase>& info) { return info.param.name; });

TEST(DisableTest, ShapeCreatedDisabledWaitsForEnable) {
  auto world = createPhysicsWorld();
  const BodyId pocketBody = world->createBody(BodyDef{.type = BodyType::Static, .user = 10});
  const ShapeId pocket =
      world->addShape(pocketBody, ShapeDef{.radius = kPocketRadius, .sensor = true, .enabled = false, .user = 11});
  addCircle(*world, 2, {0.2f, 0}, kManRadius);
  // The man lies inside the pocket's area all along. The 0.8 s run is longer than the half second
  // of rest after which Box2D puts a body to sleep, so enabling the shape must find him even when
  // asleep.
  EXPECT_TRUE(run(*world, 40).empty());
  world->setShapeEnabled(pocket, true);
  const auto events = run(*world, 2);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, PhysicsEventKind::TriggerEnter);
  EXPECT_EQ(events[0].userShapeA, 11u);
}

// ---------------------------------------------------------------------------------------------
// Handles

TEST(HandleTest, StaleAndEmptyHandlesAreIgnoredAndReadZero) {
  auto world = createPhysicsWorld();
  const Piece old = addCircle(*world, 1, {1, 2}, 0.5f);
  world->destroyBody(old.body);
  // The new body and shape take the freed slots; the old ids must not reach them.
  const Piece fresh = addCircle(*world, 2, {3, 4}, 0.5f);
  // Without the reuse of both slots the stale ids would point at nothing, and the calls below
  // would not put the new pieces at risk.
  ASSERT_EQ(fresh.body.index, old.body.index);
  ASSERT_EQ(fresh.shape.index, old.shape.index);
  const float freshMass = world->mass(fresh.body);
  ASSERT_GT(freshMass, 0.0f);

  // Three ways for a handle to be wrong: its slot now belongs to another body, it was never given
  // one, or its index lies far beyond the slots in use. Matching the index alone would let the
  // first through to the fresh body.
  for (const BodyId id : {old.body, BodyId{}, BodyId{999, 1}}) {
    world->setTransform(id, {-7, -7}, 1);
    world->setLinearVelocity(id, {9, 9});
    world->setAngularVelocity(id, 9);
    world->setLinearDamping(id, 50);
    world->setBullet(id, true);
    world->setMass(id, 99);
    world->applyImpulse(id, {9, 9});
    world->setBodyType(id, BodyType::Static);
    world->setBodyEnabled(id, false);
    // Comes last among the changes: a destroy that got through to the fresh body would make the
    // checks after the loops read zeros.
    world->destroyBody(id);
    EXPECT_EQ(world->position(id), Vec2{});
    EXPECT_EQ(world->linearVelocity(id), Vec2{});
    EXPECT_EQ(world->angle(id), 0.0f);
    EXPECT_EQ(world->angularVelocity(id), 0.0f);
    EXPECT_EQ(world->mass(id), 0.0f);
    // A refused shape comes back as an invalid id, which callers can test for.
    EXPECT_FALSE(world->addShape(id, ShapeDef{}).valid());
  }
  for (const ShapeId id : {old.shape, ShapeId{}, ShapeId{999, 1}}) {
    world->setShapeSize(id, 3, {});
    world->setShapeSensor(id, true);
    world->setShapeMaterial(id, 1, 1);
    world->setShapeEnabled(id, false);
    world->destroyShape(id);
  }

  EXPECT_EQ(world->position(fresh.body), (Vec2{3, 4}));
  EXPECT_EQ(world->linearVelocity(fresh.body), Vec2{});
  // Also reveals a type change that slipped through, since a static body reads a mass of 0.
  EXPECT_FLOAT_EQ(world->mass(fresh.body), freshMass);
  // The fresh shape is still a solid disc of its own size: a man rolled at it bounces off.
  const Piece man = addCircle(*world, 3, {0, 4}, kManRadius);
  world->setLinearVelocity(man.body, {5, 0});
  // The man meets the disc after 3 - 0.915 = 2.085 units, about 0.42 s into the run. Had the size
  // of 3 reached it, he would have begun inside it; had the sensor flag, the event would be a
  // trigger.
  const auto events = run(*world, 50);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, PhysicsEventKind::ContactBegin);
  EXPECT_TRUE(names(events[0], 2, 3));
  EXPECT_NEAR(events[0].approachSpeed, 5.0f, 0.1f);
}

TEST(HandleTest, DestroyedShapeLeavesItsBodyMovingAndFreeOfContacts) {
  auto world = createPhysicsWorld();
  const Piece wall = addRail(*world, 1, {2, 0}, {0.5f, 5});
  const Piece man = addCircle(*world, 2, {0, 0}, kManRadius);
  world->destroyShape(wall.shape);
  // The body outlives its last shape and still answers queries with its own position.
  EXPECT_EQ(world->position(wall.body), (Vec2{2, 0}));
  world->setLinearVelocity(man.body, {10, 0});
  EXPECT_TRUE(run(*world, 50).empty());
  // The wall stood from 1.5 to 2.5. Reaching 5 without an event means that nothing of it was left
  // to collide with.
  EXPECT_GT(world->position(man.body).x, 5.0f);
}

// ---------------------------------------------------------------------------------------------
// Determinism

TEST(DeterminismTest, SameCallsGiveTheSameBoard) {
  struct Outcome {
    std::vector<Vec2> positions;
    std::vector<PhysicsEvent> events;
  };
  // Builds the whole board anew on every call, in the same order, since the order of creation can
  // affect the order in which contacts are solved. Nothing carries over between the two runs.
  const auto play = [] {
    auto world = createPhysicsWorld();
    const float half = 9.65f, wall = 1.0f;
    // The inner faces lie 9.65 from the centre. The rails are longer than the playing side by two
    // thicknesses at both ends, so they overlap at the corners and leave no gap there.
    addRail(*world, 1, {0, half + wall}, {half + 2 * wall, wall}, 0.6f);
    addRail(*world, 2, {0, -half - wall}, {half + 2 * wall, wall}, 0.6f);
    addRail(*world, 3, {half + wall, 0}, {wall, half + 2 * wall}, 0.6f);
    addRail(*world, 4, {-half - wall, 0}, {wall, half + 2 * wall}, 0.6f);
    std::vector<BodyId> bodies;
    for (int i = 0; i < 7; ++i) {
      const float a = static_cast<float>(i) * kPi / 3;
      // Man 0 takes the centre and the other six surround him at 60° intervals. At 0.84 from him
      // and a diameter of 0.83 they start 0.01 apart, so a shot into them sets off many nearly
      // simultaneous contacts, where a varying solving order would show.
      const Vec2 at = i == 0 ? Vec2{} : Vec2{0.84f * std::cos(a), 0.84f * std::sin(a)};
      bodies.push_back(addCircle(*world, 10 + i, at, kManRadius, BodyType::Dynamic, false, 0.9f).body);
    }
    const Piece striker = addCircle(*world, 20, {0.3f, -5.25f}, 0.54f, BodyType::Dynamic, false, 0.9f);
    world->setBullet(striker.body, true);
    world->setLinearVelocity(striker.body, {-6, 100});
    bodies.push_back(striker.body);
    Outcome outcome;
    outcome.events = run(*world, 100);
    for (const BodyId body : bodies) outcome.positions.push_back(world->position(body));
    return outcome;
  };
  const Outcome first = play();
  const Outcome second = play();
  // Exact equality, with no tolerance: the same calls must give the same floats, not just similar
  // ones.
  EXPECT_EQ(first.positions, second.positions);
  ASSERT_EQ(first.events.size(), second.events.size());
  // Guards against a run where hardly anything touches, which would compare equal without testing
  // much. The sizes are matched first, so the loop can index both lists.
  ASSERT_GT(first.events.size(), 8u);
  for (size_t i = 0; i < first.events.size(); ++i) {
    EXPECT_EQ(first.events[i].userShapeA, second.events[i].userShapeA);
    EXPECT_EQ(first.events[i].userShapeB, second.events[i].userShapeB);
    EXPECT_EQ(first.events[i].approachSpeed, second.events[i].approachSpeed);
  }
}

}  // namespace
}  // namespace engine
