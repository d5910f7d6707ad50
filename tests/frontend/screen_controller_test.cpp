// The tap dispatch every menu screen shares: which input counts as a tap, what an unknown name
// does, the press pulse and the tap lock, and presses overlapping each other's waits.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/physics/collider.h"
#include "frontend/front_end_fixture.h"
#include "frontend/screen_controller.h"
#include "scenes/scene_kit.h"

namespace fronttest {
namespace {

// A screen with two known buttons, "A" and "B": sound, pulse, then its action after 1 s.
class TestScreen final : public ScreenController {
 public:
  explicit TestScreen(float speed) : ScreenController(speed) {}
  std::vector<std::string> pressed;  // at the press
  std::vector<std::string> done;     // after the wait

 protected:
  engine::Task pressButton(std::string_view name) override {
    if (name != "A" && name != "B") return {};
    return act(std::string(name));
  }

 private:
  engine::Task act(std::string name) {
    playSfx(tapSfx);
    startTask(animateButton(hitInfo.object));
    pressed.push_back(name);
    co_await engine::WaitSeconds{1};
    done.push_back(name);
  }
};

class ScreenControllerTest : public FrontEndFixture {
 protected:
  void build(float speed) {
    runtime.scenes().registerScene("Taps", [this, speed](engine::Scene& s) {
      s.camera().halfHeight = 10;
      std::vector<engine::SceneObject*> eng, arab;
      scenes::tapButton(s, "A", {-8, 0, 0}, {4, 2, 1}, 0, "A", "أ", eng, arab);
      scenes::tapButton(s, "B", {8, 0, 0}, {4, 2, 1}, 0, "B", "ب", eng, arab);
      scenes::tapButton(s, "Unknown", {0, 6, 0}, {4, 2, 1}, 0, "?", "؟", eng, arab);
      engine::SceneObject& c = s.createObject("Screen");
      c.addComponent<engine::AudioSource>();
      screen = &c.addComponent<TestScreen>(speed);
      screen->tapSfx = engine::tap("menu/tap");
      screen->addLabelPair(eng[0], arab[0]);
      screen->addLabelPair(eng[1], arab[1]);
    });
    load("Taps");
  }
  void touch(int64_t id, bool down, bool up, const std::string& on) {
    runtime.input.pushTouch(id, down, up, screenOf(on));
  }
  TestScreen* screen = nullptr;
};

TEST_F(ScreenControllerTest, WhatCountsAsATap) {
  build(9);
  // A press held for a while does nothing until it is lifted.
  pressOn("A");
  runSeconds(0.5);
  EXPECT_TRUE(screen->pressed.empty());
  release();
  EXPECT_EQ(screen->pressed, std::vector<std::string>{"A"});
  runSeconds(1.2);

  // Two fingers: the second one lifted first does nothing; the first one's lift counts.
  touch(1, true, false, "B");
  runner.runFrame();
  touch(2, true, false, "A");
  runner.runFrame();
  touch(2, false, true, "A");
  runner.runFrame();
  EXPECT_EQ(screen->pressed.size(), 1u);
  touch(1, false, true, "B");
  runner.runFrame();
  EXPECT_EQ(screen->pressed, (std::vector<std::string>{"A", "B"}));
  runSeconds(1.2);

  // A miss and a name the screen does not know: no sound, no pulse, taps stay open.
  const int soundsBefore = taps();
  tapAt({640, 40});
  tap("Unknown");
  EXPECT_EQ(taps(), soundsBefore);
  EXPECT_TRUE(screen->canTap);
  EXPECT_EQ(find("Unknown")->localScale().x, 4);
  EXPECT_EQ(screen->pressed.size(), 2u);
}

TEST_F(ScreenControllerTest, PulseLengthAndTheTapLock) {
  struct Case {
    float speed;
    int frames;  // from the tap's frame to the frame that opens taps again
  };
  for (const Case c : {Case{9, 14}, Case{11, 12}}) {
    SCOPED_TRACE(c.speed);
    build(c.speed);
    tap("A");
    EXPECT_FALSE(screen->canTap);
    float peak = 0;
    int frames = 0;
    while (!screen->canTap && frames < 100) {
      runner.runFrame();
      peak = std::max(peak, find("A")->localScale().x);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_FLOAT_EQ(peak, 4 * 1.1f);
    EXPECT_FLOAT_EQ(find("A")->localScale().x, 4);
    EXPECT_FLOAT_EQ(find("A")->localScale().z, 1);
    // A tap during a pulse is ignored.
    tap("B");
    tap("B");
    runner.runFrames(2);
    EXPECT_EQ(screen->pressed.size(), 2u);
  }
}

TEST_F(ScreenControllerTest, APressDuringAnotherPressesWaitRunsItsOwnAction) {
  build(9);
  // A tap sound long enough to still play at the second press.
  screen->tapSfx = engine::tone("menu/tap", 660, 2.0f, 0.5f, engine::Envelope{});
  tap("A");
  runSeconds(0.3);  // the pulse is over, A's wait is not
  ASSERT_TRUE(screen->canTap);
  tap("B");
  EXPECT_EQ(screen->pressed, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(screen->done.empty());
  runSeconds(0.7);
  EXPECT_EQ(screen->done, std::vector<std::string>{"A"});
  runSeconds(0.4);
  EXPECT_EQ(screen->done, (std::vector<std::string>{"A", "B"}));
  // The second press came while the first tap's sound still played: it was not restarted.
  EXPECT_EQ(taps(), 1);
  // Pressed again once the sound is over, it sounds again.
  runSeconds(1.0);
  tap("A");
  EXPECT_EQ(taps(), 2);
}

TEST_F(ScreenControllerTest, LanguageShowsOneListAndHidesTheOther) {
  build(9);
  EXPECT_TRUE(shown("A-En"));
  EXPECT_FALSE(shown("A-Ar"));
  pubR::language_option = 3;  // any value but 0 is Arabic
  runner.runFrame();
  EXPECT_FALSE(shown("A-En"));
  EXPECT_TRUE(shown("A-Ar"));
  EXPECT_TRUE(shown("B-Ar"));
  // Labels outside the lists are left alone.
  EXPECT_TRUE(shown("Unknown-En"));
}

}  // namespace
}  // namespace fronttest
