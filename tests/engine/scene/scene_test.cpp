// Scenes: hook order, loads at the end of the frame, survivors, look-ups, copies and
// destruction, and the subtree rule for deactivation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"

namespace {

// Scene behaviour is checked here mostly through this one list: Recorder components append
// "label.hook" as their hooks run, and tests compare the whole list, so a missing, extra or
// misplaced call fails. The fixture registers two small scenes and empties the list, and tests
// clear it again after frames that only prepare the ground. Script changes the scene from inside
// an update at chosen frames, while Hooks does so from awake and counts its own calls instead of
// using the list. Frames advance only when a test asks the headless runner for them.
std::vector<std::string> gCalls;

// Copyable because the copy test instantiates an object carrying one and expects the label to come
// along.
class Recorder final : public engine::CopyableComponent<Recorder> {
 public:
  // Read when a hook runs, not when the component is added. In a scene builder the label is set in
  // time, as awake waits until the builder is done; in a running scene awake fires inside
  // addComponent, and the entry has an empty label.
  std::string label;
  std::string loadInUpdate;  // scene to request from the first update
  void awake() override { gCalls.push_back(label + ".awake"); }
  void onEnable() override { gCalls.push_back(label + ".enable"); }
  void onDisable() override { gCalls.push_back(label + ".disable"); }
  void start() override { gCalls.push_back(label + ".start"); }
  void update() override {
    gCalls.push_back(label + ".update");
    if (!loadInUpdate.empty()) {
      // This only files a request, so the component is still alive on the next line. Clearing the
      // name keeps later updates from asking for the scene again.
      scenes().loadScene(loadInUpdate);
      loadInUpdate.clear();
    }
  }
  void lateUpdate() override { gCalls.push_back(label + ".late"); }
  void onDestroy() override { gCalls.push_back(label + ".destroy"); }
};

// Runs `act` at the start of its update on the frames it is given (counted from its first).
class Script final : public engine::Component {
 public:
  std::vector<std::function<void(engine::Scene&)>> acts;
  void update() override {
    // An empty slot stands for a frame without changes and has to be skipped, because calling an
    // empty std::function throws. Past the end of the list nothing happens any more.
    if (frame_ < acts.size() && acts[frame_]) acts[frame_](scene());
    ++frame_;
  }

 private:
  size_t frame_ = 0;
};

// A component with a late update and no update.
class LateOnly final : public engine::Component {
 public:
  // The label is fixed, so it fits only the object named "d" in the mid-frame test.
  void lateUpdate() override { gCalls.push_back("d.late"); }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list is global and would otherwise still hold the calls of the previous test in the same
    // process.
    gCalls.clear();
    // Registering only stores the builder; objects and their hooks come with a load.
    runtime.scenes().registerScene("A", [](engine::Scene& s) {
      s.createObject("a1").addComponent<Recorder>().label = "a1";
      s.createObject("a2").addComponent<Recorder>().label = "a2";
    });
    runtime.scenes().registerScene("B", [](engine::Scene& s) {
      s.createObject("b1").addComponent<Recorder>().label = "b1";
    });
  }
  engine::Runtime runtime;
  engine::HeadlessRunner runner{runtime};
};

TEST_F(SceneTest, AwakeForAllThenStartBeforeFirstUpdateInCreationOrder) {
  ASSERT_TRUE(runtime.scenes().loadNow("A"));
  runner.runFrame();
  runner.runFrame();
  // Loading gives the first four calls, with awake and enable paired per object. The first frame
  // adds two starts, two updates and two late updates, the second only the last four: 14 in all.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a1.awake", "a1.enable", "a2.awake", "a2.enable", "a1.start",
                                               "a2.start", "a1.update", "a2.update", "a1.late", "a2.late",
                                               "a1.update", "a2.update", "a1.late", "a2.late"}));
}

TEST_F(SceneTest, LoadRequestedMidFrameHappensAtTheEndOfTheFrame) {
  ASSERT_TRUE(runtime.scenes().loadNow("A"));
  runner.runFrame();
  gCalls.clear();
  // a1 was created first, so it is objects()[0]. It makes its request in the first update of the
  // frame, with a2's update and both late updates still to come.
  runtime.scenes().activeScene()->objects()[0]->getComponent<Recorder>()->loadInUpdate = "B";
  runner.runFrame();
  // The rest of the frame runs as usual before the switch. The old scene is then taken down in
  // reverse order of creation, and b1 is woken but gets its start only in the next frame.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a1.update", "a2.update", "a1.late", "a2.late", "a2.disable",
                                               "a2.destroy", "a1.disable", "a1.destroy", "b1.awake",
                                               "b1.enable"}));
  EXPECT_EQ(runtime.scenes().activeSceneName(), "B");
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndTheCurrentSceneKeepsRunning) {
  ASSERT_TRUE(runtime.scenes().loadNow("A"));
  std::vector<std::string> errors;
  engine::log::setCapture([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Error) errors.emplace_back(line);
  });
  // Keeps the expected error out of the test output; the capture still receives it.
  engine::log::setTerminalLevel(engine::LogLevel::Off);
  runtime.scenes().loadScene("Nowhere");
  runner.runFrame();
  // The capture writes to a local vector by reference, so it has to be removed before the test
  // returns.
  engine::log::setCapture({});
  engine::log::setTerminalLevel(engine::LogLevel::Warning);
  EXPECT_EQ(runtime.scenes().activeSceneName(), "A");
  // Has to be an ASSERT, because the next line reads errors[0].
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Nowhere"), std::string::npos);
}

TEST_F(SceneTest, SurvivorsKeepRunningAcrossLoads) {
  ASSERT_TRUE(runtime.scenes().loadNow("A"));
  engine::SceneObject& keeper = runtime.scenes().activeScene()->createObject("keeper");
  keeper.addComponent<Recorder>().label = "k";
  runtime.scenes().markSurvivor(keeper);
  runtime.scenes().loadScene("B");
  // The load takes effect at the end of this frame, in which the keeper also gets its start.
  // Clearing the list afterwards leaves only the first full frame of the new scene.
  runner.runFrame();
  gCalls.clear();
  runner.runFrame();
  // Survivors go before the scene's own objects in each pass. The keeper has no second awake or
  // start, while b1 starts in this frame.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"k.update", "b1.start", "b1.update", "k.late", "b1.late"}));
}

TEST_F(SceneTest, LookUpsIgnoreInactiveObjectsAndInactiveParents) {
  // A runtime without a runner: look-ups need a loaded scene but no frame.
  engine::Runtime rt;
  rt.scenes().registerScene("L", [](engine::Scene&) {});
  rt.scenes().loadNow("L");
  engine::Scene& s = *rt.scenes().activeScene();
  engine::SceneObject& hidden = s.createObject("ball-1");
  hidden.setTag("ball");
  hidden.setActive(false);
  engine::SceneObject& parent = s.createObject("rack");
  // This child stays active itself and is hidden only through its parent, so the look-ups have to
  // check the whole chain upwards.
  engine::SceneObject& child = s.createObject("ball-2", &parent);
  child.setTag("ball");
  engine::SceneObject& shown = s.createObject("ball-3");
  shown.setTag("ball");
  parent.setActive(false);

  EXPECT_EQ(s.findWithTag("ball"), &shown);
  EXPECT_EQ(s.findAllWithTag("ball"), std::vector<engine::SceneObject*>{&shown});
  EXPECT_EQ(s.findByName("ball-2"), nullptr);
  EXPECT_EQ(s.findByNameIncludingInactive("ball-2"), &child);
  parent.setActive(true);
  // The child is found again without being touched, and comes first because it was created before
  // ball-3. ball-1 is still switched off itself and stays out.
  EXPECT_EQ(s.findAllWithTag("ball"), (std::vector<engine::SceneObject*>{&child, &shown}));
}

TEST_F(SceneTest, DeactivatingAParentHidesItsSubtree) {
  runtime.scenes().registerScene("P", [](engine::Scene& s) {
    engine::SceneObject& parent = s.createObject("parent");
    parent.addComponent<Recorder>().label = "p";
    s.createObject("child", &parent).addComponent<Recorder>().label = "c";
  });
  runtime.scenes().loadNow("P");
  runner.runFrame();
  gCalls.clear();
  runtime.scenes().activeScene()->findByName("parent")->setActive(false);
  runner.runFrame();
  // Both are told by the setActive call, parent before child, and the frame that follows adds
  // neither an update nor a late update.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"p.disable", "c.disable"}));
}

// The frame passes over objects whose components have no hooks, and runs the start pass only
// when something woke: a component added to such an object after quiet frames, or an object
// first shown after them, must still get its start before its first update and every update.
TEST_F(SceneTest, HooksComeToComponentsAddedOrShownAfterQuietFrames) {
  runtime.scenes().registerScene("Q", [](engine::Scene& s) {
    s.createObject("picture").addComponent<engine::Renderer>();
    engine::SceneObject& hidden = s.createObject("hidden");
    hidden.addComponent<Recorder>().label = "h";
    // Hidden before the scene opens, so its awake is put off until it is first shown.
    hidden.setActive(false);
  });
  runtime.scenes().loadNow("Q");
  engine::Scene& s = *runtime.scenes().activeScene();
  runner.runFrames(5);
  gCalls.clear();

  engine::SceneObject& picture = *s.findByName("picture");
  picture.addComponent<Recorder>().label = "p";  // woken as it is added, before it has its label
  runner.runFrame();
  EXPECT_EQ(gCalls, (std::vector<std::string>{".awake", ".enable", "p.start", "p.update", "p.late"}));
  // Looked up through its base and as itself.
  EXPECT_NE(picture.getComponent<engine::Component>(), nullptr);
  EXPECT_EQ(picture.getComponent<Recorder>()->label, "p");
  EXPECT_EQ(picture.getComponent<engine::TextLabel>(), nullptr);

  runner.runFrames(3);
  gCalls.clear();
  s.findByNameIncludingInactive("hidden")->setActive(true);
  runner.runFrame();
  // Awake and enable come from setActive, before the frame begins. The start pass then finds only
  // the new object, and updates run in creation order, so picture goes ahead of hidden.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"h.awake", "h.enable", "h.start", "p.update", "h.update", "p.late",
                                               "h.late"}));
}

// The frame's passes run the components that have the hook, in creation order, and follow
// what hooks do to the scene in the middle of a pass: an object destroyed (at the frame's end),
// a component switched off or on, an object made, hidden or shown again, and an object that
// moves itself to the survivors (it finishes the frame, runs there from then on, and the objects
// after it still run this frame).
TEST_F(SceneTest, PassesFollowWhatHooksChangeMidFrame) {
  runtime.scenes().registerScene("M", [](engine::Scene& s) {
    engine::SceneObject& a = s.createObject("a");
    a.addComponent<Script>();
    a.addComponent<Recorder>().label = "a";
    s.createObject("b").addComponent<Recorder>().label = "b";
    s.createObject("c").addComponent<Recorder>().label = "c";
    s.createObject("d").addComponent<LateOnly>();
    s.createObject("picture").addComponent<engine::Renderer>();
  });
  runtime.scenes().loadNow("M");
  engine::Scene& s = *runtime.scenes().activeScene();
  auto recorder = [&](const std::string& name) {
    return s.findByNameIncludingInactive(name)->getComponent<Recorder>();
  };
  // The three empty slots match the three quiet frames run below, so the first change falls in the
  // first frame that is compared. The list is filled in only now, which is early enough because no
  // update has run yet.
  s.findByName("a")->getComponent<Script>()->acts = {
      {}, {}, {},
      [&](engine::Scene& scene) {
        scene.destroy(*scene.findByName("b"));
        recorder("c")->setEnabled(false);
        engine::SceneObject& e = scene.createObject("e");
        // Hidden while the component is added, so that awake waits for setActive(true) and is
        // recorded with the label already set.
        e.setActive(false);
        e.addComponent<Recorder>().label = "e";
        e.setActive(true);
      },
      [&](engine::Scene& scene) {
        recorder("c")->setEnabled(true);
        scene.findByName("e")->setActive(false);
      },
      [&](engine::Scene& scene) {
        runtime.scenes().markSurvivor(*scene.findByName("a"));
        scene.findByNameIncludingInactive("e")->setActive(true);
      }};
  runner.runFrames(3);
  using Calls = std::vector<std::string>;
  // In the first frame b still gets both its updates, as destruction waits for the end, and e is
  // awake but not yet updated because the start pass is over. In the second, e starts before the
  // script hides it, and c, switched on during a's update, still gets its own turn. In the third,
  // e is shown again with an enable only, with no second awake or start. The fourth shows the
  // settled order.
  const std::vector<Calls> expected = {
      {"c.disable", "e.awake", "e.enable", "a.update", "b.update", "a.late", "b.late", "d.late", "b.disable",
       "b.destroy"},
      {"e.start", "c.enable", "e.disable", "a.update", "c.update", "a.late", "c.late", "d.late"},
      {"e.enable", "a.update", "c.update", "e.update", "a.late", "c.late", "d.late", "e.late"},
      {"a.update", "c.update", "e.update", "a.late", "c.late", "d.late", "e.late"},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1) + " of the changes");
    gCalls.clear();
    runner.runFrame();
    EXPECT_EQ(gCalls, expected[i]);
  }
}

TEST_F(SceneTest, CopiesTakeComponentsAndChildrenAndDestroyWaitsForItsDelay) {
  runtime.scenes().registerScene("C", [](engine::Scene& s) {
    engine::SceneObject& banner = s.createObject("banner");
    banner.setTag("banner");
    banner.addComponent<engine::Renderer>().color = engine::Color::rgb(200, 10, 10);
    banner.addComponent<Recorder>().label = "copy";
    s.createObject("caption", &banner).addComponent<engine::TextLabel>().text = "Pocketed!";
    banner.setActive(false);  // a template
  });
  runtime.scenes().loadNow("C");
  engine::Scene& s = *runtime.scenes().activeScene();
  gCalls.clear();
  // The template is inactive, yet its copy is active at once. The position comes from the
  // argument, not from the template.
  engine::SceneObject& copy = s.instantiate(*s.findByNameIncludingInactive("banner"), {30, 0, -2}, {0, 180, 0});
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(copy.tag(), "banner");
  EXPECT_EQ(copy.position(), (engine::Vec3{30, 0, -2}));
  ASSERT_NE(copy.getComponent<engine::Renderer>(), nullptr);
  EXPECT_EQ(copy.getComponent<engine::Renderer>()->color, engine::Color::rgb(200, 10, 10));
  ASSERT_EQ(copy.children().size(), 1u);
  EXPECT_EQ(copy.children()[0]->getComponent<engine::TextLabel>()->text, "Pocketed!");
  // The label was copied before awake ran, unlike with addComponent in a running scene. The
  // template itself adds no calls.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"copy.awake", "copy.enable"}));

  s.destroy(copy, 1.5);
  // 1.5 s is 90 frames of 1/60 s. After 89 the copy must still be there, and two more take it past
  // its time.
  runner.runFrames(89);
  EXPECT_FALSE(copy.isDestroyed());
  runner.runFrames(2);
  EXPECT_TRUE(copy.isDestroyed());
  // The template carries the same tag but is inactive, so it does not turn up in its copy's place.
  EXPECT_EQ(s.findWithTag("banner"), nullptr);
}

}  // namespace

namespace {

// Counts its hooks; optionally adds another component, makes an object or survives from awake.
class Hooks final : public engine::Component {
 public:
  int awakes = 0, enables = 0, disables = 0, updates = 0;
  bool addInAwake = false;
  bool createInAwake = false;
  bool surviveInAwake = false;
  Hooks* created = nullptr;
  void awake() override {
    ++awakes;
    if (addInAwake) {
      // Eight additions make the component list grow while the engine may be walking it, so a loop
      // holding on to old positions would break or skip "second".
      for (int i = 0; i < 8; ++i) object().addComponent<Recorder>().label = "added";
    }
    // The new object appears while the scene is still opening, where both the opening pass and its
    // own creation could wake it. The pointer lets the test count its calls.
    if (createInAwake) created = &scene().createObject("made-in-awake").addComponent<Hooks>();
    if (surviveInAwake) scenes().markSurvivor(object());
  }
  void onEnable() override { ++enables; }
  void onDisable() override { ++disables; }
  void update() override { ++updates; }
  // Never finishes by itself: it counts once on starting and once for each frame it is resumed in.
  // The counter has to outlive the task.
  engine::Task ticking(int* ticks) {
    for (;;) {
      ++*ticks;
      co_await engine::NextFrame{};
    }
  }
};

TEST_F(SceneTest, HooksThatChangeTheSceneWhileItOpensLeaveEveryComponentToldOnce) {
  Hooks* adder = nullptr;
  Hooks* maker = nullptr;
  Hooks* afterSurvivor = nullptr;
  Hooks* lateWaker = nullptr;
  runtime.scenes().registerScene("H", [&](engine::Scene& s) {
    engine::SceneObject& a = s.createObject("adder");
    adder = &a.addComponent<Hooks>();
    // Setting the flag after addComponent is early enough, since awake runs only once the builder
    // has returned.
    adder->addInAwake = true;
    a.addComponent<Recorder>().label = "second";
    maker = &s.createObject("maker").addComponent<Hooks>();
    maker->createInAwake = true;
    s.createObject("survivor").addComponent<Hooks>().surviveInAwake = true;
    // Marking a survivor moves that object out of the scene in the middle of the opening pass, so
    // the object created right after it is the one at risk of being skipped.
    afterSurvivor = &s.createObject("after-survivor").addComponent<Hooks>();
    engine::SceneObject& late = s.createObject("late");
    lateWaker = &late.addComponent<Hooks>();
    lateWaker->addInAwake = true;
    late.addComponent<Recorder>().label = "late-second";
    late.setActive(false);
  });
  ASSERT_TRUE(runtime.scenes().loadNow("H"));
  runner.runFrame();
  EXPECT_EQ(adder->enables, 1);
  ASSERT_NE(maker->created, nullptr);
  EXPECT_EQ(maker->created->awakes, 1);
  EXPECT_EQ(maker->created->enables, 1) << "an object made during opening is told once";
  EXPECT_EQ(afterSurvivor->awakes, 1) << "the object after a new survivor is not skipped";
  EXPECT_EQ(afterSurvivor->enables, 1);
  // Components added by awake while an object is activated (the list grows under the loop).
  lateWaker->object().setActive(true);
  EXPECT_EQ(lateWaker->awakes, 1);
  // Its own Hooks, the recorder "late-second" and the eight added by awake make ten. A second
  // awake would have added eight more.
  EXPECT_EQ(lateWaker->object().components().size(), 10u);
  lateWaker->object().setActive(false);
  lateWaker->object().setActive(true);
  // One enable for each of the two activations, with one disable between them, while awake stays
  // at one.
  EXPECT_EQ(lateWaker->enables, 2);
  EXPECT_EQ(lateWaker->disables, 1);
}

TEST_F(SceneTest, TaskOfAnObjectDeactivatedBeforeTheSceneOpensNeverRuns) {
  int ticks = 0;
  runtime.scenes().registerScene("T", [&](engine::Scene& s) {
    engine::SceneObject& o = s.createObject("ticker");
    Hooks& h = o.addComponent<Hooks>();
    h.startTask(h.ticking(&ticks));
    o.setActive(false);
  });
  ASSERT_TRUE(runtime.scenes().loadNow("T"));
  // Taken after the load, because a task may have run its first step as it was started. Only
  // further steps would break the rule tested here.
  const int before = ticks;
  runner.runFrames(5);
  EXPECT_EQ(ticks, before);
}

TEST_F(SceneTest, WaitsOfASecondRuntimeCountFromItsOwnFrames) {
  runtime.scenes().registerScene("W", [](engine::Scene&) {});
  runtime.scenes().loadNow("W");
  // Puts the first runtime 300 frames, or 5 s, ahead, so that a wait measured on the wrong clock
  // would show.
  runner.runFrames(300);

  engine::Runtime second;
  engine::HeadlessRunner secondRunner(second);
  bool fired = false;
  // A delayed call asked for while the scene is built, before the runtime's first frame.
  second.scenes().registerScene("W", [&](engine::Scene& s) {
    s.createObject("o").addComponent<Hooks>().invokeAfter("soon", 0.1, [&] { fired = true; });
  });
  second.scenes().loadNow("W");
  // The delay of 0.1 s is 6 frames of the second runtime, so 10 are enough. A due time taken from
  // the first runtime, at about 5.1 s, would be far out of reach.
  secondRunner.runFrames(10);
  EXPECT_TRUE(fired);
}

}  // namespace
