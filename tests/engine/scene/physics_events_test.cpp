// Physics through the scene's components: contacts and trigger entries reach the components
// of both objects once per touch, drag slows a body, a kinematic body ignores impulses, and an
// object moved by code is teleported.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/scene/runtime.h"

namespace {

// These tests step a headless runtime frame by frame and check what physics makes of the bodies
// and what it hands to the components of the objects involved. A test builds scene "P" through
// load(), keeps plain pointers to what the builder made, sets positions or velocities, runs some
// frames and then reads the results. Listener keeps the name of the other object for each event in
// order of arrival, so comparing whole lists also catches an event reported twice. The later
// groups cover a handler that switches its own collider off, and components added in a different
// order or copied.
class Listener final : public engine::Component {
 public:
  std::vector<std::string> contacts;
  std::vector<std::string> triggers;
  void onCollisionEnter(const engine::Collision& c) override { contacts.push_back(c.other->name()); }
  void onTriggerEnter(engine::Collider& other) override { triggers.push_back(other.object().name()); }
};

struct Body {
  engine::SceneObject* object;
  engine::RigidBody* body;
  Listener* listener;
};

// The radius of 0.4 matters to the distances in the tests: two discs touch when their centres are
// 0.8 apart. The pointers returned own nothing and serve only while the objects exist.
Body addDisc(engine::Scene& s, const std::string& name, engine::Vec3 at, bool kinematic = false) {
  engine::SceneObject& o = s.createObject(name);
  o.setPosition(at);
  auto& rb = o.addComponent<engine::RigidBody>();
  rb.mass = 5.5f;
  rb.isKinematic = kinematic;
  o.addComponent<engine::CircleCollider>().radius = 0.4f;
  return {&o, &rb, &o.addComponent<Listener>()};
}

class PhysicsEventsTest : public ::testing::Test {
 protected:
  // The ASSERT here leaves only this helper, so a test goes on after a failed load. The builder
  // has run by the time loadNow returns, which is why tests may use the pointers it captured
  // straight away.
  void load(const std::function<void(engine::Scene&)>& build) {
    runtime.scenes().registerScene("P", build);
    ASSERT_TRUE(runtime.scenes().loadNow("P"));
  }
  engine::Runtime runtime;
  // Holds on to the runtime, so it must stay declared after it: members are built in this order
  // and destroyed in reverse.
  engine::HeadlessRunner runner{runtime};
};

TEST_F(PhysicsEventsTest, TriggerEntryReachesBothSidesOncePerEntry) {
  Body disc{};
  Listener* pocket = nullptr;
  load([&](engine::Scene& s) {
    disc = addDisc(s, "disc", {-3, 0, 0});
    engine::SceneObject& p = s.createObject("pocket");
    auto& c = p.addComponent<engine::CircleCollider>();
    c.radius = 0.6f;
    c.isTrigger = true;
    pocket = &p.addComponent<Listener>();
  });
  runner.runFrame();
  disc.body->setVelocity({10, 0, 0});
  runner.runSeconds(0.6);  // passes right through the pocket
  EXPECT_EQ(pocket->triggers, std::vector<std::string>{"disc"});
  EXPECT_EQ(disc.listener->triggers, std::vector<std::string>{"pocket"});
  EXPECT_TRUE(pocket->contacts.empty()) << "a trigger never pushes or reports contacts";
  // The disc (0.4) and the pocket (0.6) overlap while their centres are less than 1.0 apart.
  // Beyond x = 1 the disc has left the pocket, so the way back counts as a new entry.
  EXPECT_GT(disc.object->position().x, 1.0f);

  // Back through it: a second entry.
  disc.body->setVelocity({-10, 0, 0});
  runner.runSeconds(0.6);
  EXPECT_EQ(pocket->triggers.size(), 2u);
}

TEST_F(PhysicsEventsTest, ContactReachesBothObjects) {
  Body a{}, b{};
  load([&](engine::Scene& s) {
    a = addDisc(s, "a", {-2, 0, 0});
    b = addDisc(s, "b", {2, 0, 0});
  });
  runner.runFrame();
  // The centres are 4 apart and touch at 0.8, so the disc covers 3.2 units first: 0.16 s at this
  // speed, well inside the half second that is run.
  a.body->setVelocity({20, 0, 0});
  runner.runSeconds(0.5);
  EXPECT_EQ(a.listener->contacts, std::vector<std::string>{"b"});
  EXPECT_EQ(b.listener->contacts, std::vector<std::string>{"a"});
  // For equal masses a head-on hit passes on between half and all of the 20, depending on the
  // bounce, so 5 leaves a wide margin and still proves a real push.
  EXPECT_GT(b.body->velocity().x, 5.0f);
}

TEST_F(PhysicsEventsTest, DragSlowsAndKinematicIgnoresImpulses) {
  Body free{}, held{};
  load([&](engine::Scene& s) {
    free = addDisc(s, "free", {-5, 5, 0});
    held = addDisc(s, "held", {5, 5, 0}, true);
  });
  free.body->setDrag(2.0f);
  runner.runFrame();
  free.body->setVelocity({10, 0, 0});
  runner.runSeconds(1.0);
  // About 50 steps of v *= 1 / (1 + 0.02 × 2) (sub-steps make it a little less).
  const float v = free.body->velocity().x;
  // 1 / 1.04 to the power of 50 is about 0.14, so roughly 1.4 of the 10 is left, between the
  // bounds of 1 and 2.
  EXPECT_LT(v, 10 * 0.2f);
  EXPECT_GT(v, 10 * 0.1f);

  // On a free body of mass 5.5 this impulse would give about 18 units per second, so an ignored
  // one cannot be mistaken for a small one.
  held.body->addImpulse({100, 0, 0});
  runner.runSeconds(0.5);
  EXPECT_EQ(held.body->velocity().x, 0.0f);
  EXPECT_FLOAT_EQ(held.object->position().x, 5.0f);
}

TEST_F(PhysicsEventsTest, ObjectMovedByCodeIsTeleportedAndDeactivatedBodiesLeaveTheWorld) {
  Body a{}, b{};
  load([&](engine::Scene& s) {
    a = addDisc(s, "a", {-5, 0, 0});
    b = addDisc(s, "b", {5, 0, 0});
  });
  runner.runFrame();
  // Only the object is moved here, not its body: the next steps must start from the new place
  // instead of writing the old one back.
  a.object->setPosition({0, 7, -0.5f});
  runner.runSeconds(0.1);
  EXPECT_NEAR(a.object->position().x, 0, 1e-4);
  EXPECT_NEAR(a.object->position().y, 7, 1e-4);
  EXPECT_FLOAT_EQ(a.object->position().z, -0.5f) << "physics keeps the drawing depth";

  // An inactive body is not hit.
  b.object->setActive(false);
  a.object->setPosition({2, 0, 0});
  a.body->setVelocity({10, 0, 0});
  // From x = 2 the disc travels about 6 units and would touch b, at x = 5, from x = 4.2 on. Only b
  // being inactive keeps the contact list empty.
  runner.runSeconds(0.6);
  EXPECT_TRUE(a.listener->contacts.empty());
}

}  // namespace

namespace {

// Switches its own collider off at the first trigger entry, as a pocketed piece does.
class OnceOnly final : public engine::Component {
 public:
  int entries = 0;
  void onTriggerEnter(engine::Collider&) override {
    ++entries;
    // Looked up through the base class, which finds the circle collider. It goes off while the
    // entry for the other pocket may still be waiting to be delivered.
    object().getComponent<engine::Collider>()->setEnabled(false);
  }
};

TEST_F(PhysicsEventsTest, ColliderSwitchedOffByAHandlerGetsNoFurtherEventsFromTheSameStep) {
  OnceOnly* piece = nullptr;
  load([&](engine::Scene& s) {
    engine::SceneObject& p = s.createObject("piece");
    p.addComponent<engine::RigidBody>().mass = 1;
    p.addComponent<engine::CircleCollider>().radius = 0.4f;
    piece = &p.addComponent<OnceOnly>();
    // Two overlapping triggers around the piece: both report entries in the same step.
    for (const float x : {-0.3f, 0.3f}) {
      engine::SceneObject& t = s.createObject("pocket");
      t.setPosition({x, 0, 0});
      auto& c = t.addComponent<engine::CircleCollider>();
      // Each pocket's centre is 0.3 from the piece and the radii add up to 0.9, so both overlap it
      // from the very first step.
      c.radius = 0.5f;
      c.isTrigger = true;
    }
  });
  runner.runSeconds(0.2);
  // Two would mean that the second pocket's entry still got through, zero that no entry arrived at
  // all.
  EXPECT_EQ(piece->entries, 1);
}

}  // namespace

namespace {

TEST_F(PhysicsEventsTest, BodyMovesWhateverTheOrderOfItsComponentsAndCopiesHaveTheirOwn) {
  engine::SceneObject* late = nullptr;
  engine::SceneObject* original = nullptr;
  load([&](engine::Scene& s) {
    original = &s.createObject("original");
    original->setPosition({-5, -5, 0});
    original->addComponent<engine::RigidBody>().mass = 1;
    original->addComponent<engine::CircleCollider>().radius = 0.3f;
  });
  engine::Scene& s = *runtime.scenes().activeScene();
  // Collider first, body second, in a running scene.
  late = &s.createObject("late");
  late->addComponent<engine::CircleCollider>().radius = 0.3f;
  late->addComponent<engine::RigidBody>().mass = 1;
  // 5 units per second for half a second is 2.5 units, so the check for more than 2 fails if the
  // body was never joined to the collider added before it.
  late->getComponent<engine::RigidBody>()->setVelocity({5, 0, 0});
  // A copy with its own body: pushing it leaves the original where it is.
  engine::SceneObject& copy = s.instantiate(*original, {5, -5, 0}, {0, 0, 0});
  // The copy should climb from y = -5 to about -2.5. If it shared the body of its source, the
  // source would move too and miss the tight checks at the end.
  copy.getComponent<engine::RigidBody>()->setVelocity({0, 5, 0});
  runner.runSeconds(0.5);
  EXPECT_GT(late->position().x, 2.0f);
  EXPECT_GT(copy.position().y, -4.0f);
  EXPECT_NEAR(original->position().x, -5, 1e-4);
  EXPECT_NEAR(original->position().y, -5, 1e-4);
}

}  // namespace
