// Input: taps count on release, drags and releases go to the pressed object, only the first
// finger drives the pointer, and a press and release in one frame still read as two.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"

namespace {

// Only tallies the two callbacks and is not reset within a test, so each check on it compares a
// running total since the scene was loaded.
class DragProbe final : public engine::Component {
 public:
  int drags = 0;
  int ups = 0;
  void onPointerDrag() override { ++drags; }
  void onPointerUp() override { ++ups; }
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The builder fills in button and probe while the scene loads, so both stay null until loadNow
    // below has run it.
    runtime.scenes().registerScene("I", [this](engine::Scene& s) {
      s.camera().center = {0, 0};
      s.camera().halfHeight = 10;
      s.camera().setViewport(1600, 900);
      button = &s.createObject("button").addComponent<engine::Button>();
      button->object().setPosition({-5, 0, -1});
      // The scale has to leave room for a release at (-5.5, 0.5), half a unit off the centre on
      // both axes, which must still count as over the button.
      button->object().setLocalScale({2, 2, 1});
      button->onClick = [this] { ++clicks; };
      engine::SceneObject& disc = s.createObject("disc");
      disc.setPosition({5, 0, 0});
      disc.addComponent<engine::CircleCollider>().radius = 1;
      // Kinematic, so no force moves the disc away from (5, 0), where the tests press it.
      disc.addComponent<engine::RigidBody>().isKinematic = true;
      probe = &disc.addComponent<DragProbe>();
    });
    // A fatal failure here makes GoogleTest skip the test body, which would otherwise use the null
    // pointers.
    ASSERT_TRUE(runtime.scenes().loadNow("I"));
  }
  engine::Vec2 screen(float x, float y) const { return runner.screenOf({x, y, 0}); }

  engine::Runtime runtime;
  // Built from a reference to the runtime, so it must stay declared after it.
  engine::HeadlessRunner runner{runtime};
  engine::Button* button = nullptr;
  DragProbe* probe = nullptr;
  int clicks = 0;
};

TEST_F(InputTest, ButtonTapCountsOnReleaseOverIt) {
  runner.pointerDown(screen(-5, 0));
  runner.runFrame();
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(button->isPressed());
  // The release lands on another point of the button than the press, yet it counts as a click.
  runner.pointerUp(screen(-5.5f, 0.5f));
  runner.runFrame();
  EXPECT_EQ(clicks, 1);

  // Pressed on it, released elsewhere: no click.
  runner.pointerDown(screen(-5, 0));
  runner.runFrame();
  runner.pointerUp(screen(3, 3));
  runner.runFrame();
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, DragAndReleaseGoToThePressedObjectWhereverThePointerIs) {
  runner.pointerDown(screen(5, 0));
  runner.runFrame();
  runner.pointerMove(screen(0, 8));  // far off the disc
  runner.runFrames(3);
  // A held pointer drags once per frame, whether it moves or not: one for the frame of the press
  // and three for the frames after the single move.
  EXPECT_EQ(probe->drags, 4);
  EXPECT_EQ(probe->ups, 0);
  runner.pointerUp(screen(0, 8));
  runner.runFrame();
  EXPECT_EQ(probe->ups, 1);
  // The frame of the release adds an up but no drag, so the total stays at 4.
  EXPECT_EQ(probe->drags, 4);

  // A press elsewhere reaches nobody.
  runner.pointerDown(screen(0, 8));
  runner.runFrame();
  runner.pointerUp(screen(0, 8));
  runner.runFrame();
  EXPECT_EQ(probe->drags, 4);
  EXPECT_EQ(probe->ups, 1);
}

TEST_F(InputTest, OnlyTheFirstFingerDrivesThePointer) {
  // The flags after the finger's id are down and up; the first finger queued takes the pointer.
  runtime.input.pushTouch(1, true, false, screen(5, 0));
  runtime.input.pushTouch(2, true, false, screen(-5, 0));
  runner.runFrame();
  EXPECT_EQ(runtime.input.touchCount(), 2);
  EXPECT_TRUE(runtime.input.pointerWentDown());
  EXPECT_EQ(runtime.pressedObject(), &probe->object());
  EXPECT_FALSE(button->isPressed()) << "the second finger must not press the button";
  // The second finger lifts: the pointer stays down with the first.
  runtime.input.pushTouch(2, false, true, screen(-5, 0));
  runner.runFrame();
  EXPECT_TRUE(runtime.input.pointerHeld());
  EXPECT_EQ(clicks, 0);
  runtime.input.pushTouch(1, false, true, screen(5, 1));
  runner.runFrame();
  // The pointer goes up when finger 1 lifts, not when finger 2 did.
  EXPECT_TRUE(runtime.input.pointerWentUp());
  EXPECT_EQ(probe->ups, 1);
}

TEST_F(InputTest, PressAndReleaseInOneFrameAreSeenOverTwoFrames) {
  runner.pointerDown(screen(-5, 0));
  runner.pointerUp(screen(-5, 0));
  runner.runFrame();
  // Both events are queued before the frame, but the release is held back to the next one, so code
  // that polls once a frame misses neither.
  EXPECT_TRUE(runtime.input.pointerWentDown());
  EXPECT_EQ(clicks, 0);
  runner.runFrame();
  EXPECT_TRUE(runtime.input.pointerWentUp());
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, KeysReportDownAndUpOncePerChange) {
  runtime.input.pushKey(engine::Key::Escape, true);
  runner.runFrame();
  EXPECT_TRUE(runtime.input.keyWentDown(engine::Key::Escape));
  // No new event is queued for this frame: the down edge is gone while the held state remains.
  runner.runFrame();
  EXPECT_FALSE(runtime.input.keyWentDown(engine::Key::Escape));
  EXPECT_TRUE(runtime.input.keyHeld(engine::Key::Escape));
  runtime.input.pushKey(engine::Key::Escape, false);
  runner.runFrame();
  EXPECT_TRUE(runtime.input.keyWentUp(engine::Key::Escape));
}

}  // namespace
