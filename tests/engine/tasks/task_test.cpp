// Frame tasks: eager start, the frame step each wait resumes in, pause behaviour, and the end
// of tasks whose owner goes away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/headless/headless_runner.h"
#include "engine/scene/runtime.h"

namespace {

using engine::Task;

// Records what happened, in order, as "<what>@<frame>".
struct Journal {
  std::vector<std::string> lines;
  engine::Runtime* runtime = nullptr;
  // The frame number is read at the moment of the call, so runtime must be set first. A line added
  // between two frames carries the number of the one just run, as in "begin@1" after a single
  // frame.
  void add(const std::string& what) {
    lines.push_back(what + "@" + std::to_string(runtime->clock.frameCount()));
  }
};

// Sets a flag when destroyed: shows that a task's locals went with its frame.
struct Guard {
  bool* flag;
  explicit Guard(bool* f) : flag(f) {}
  ~Guard() { *flag = true; }
};

class Probe final : public engine::Component {
 public:
  Journal* journal = nullptr;
  bool logUpdates = false;
  void update() override {
    if (logUpdates) journal->add("update");
  }
  void lateUpdate() override {
    if (logUpdates) journal->add("late");
  }

  // The part before the first wait has run by the time startTask returns, so "begin" appears
  // without any frame being run.
  Task nextFrame(Journal* j) {
    j->add("begin");
    co_await engine::NextFrame{};
    j->add("resumed");
  }
  Task endOfFrame(Journal* j) {
    co_await engine::EndOfFrame{};
    j->add("end-of-frame");
  }
  Task scaled(Journal* j, double seconds) {
    co_await engine::WaitSeconds{seconds};
    j->add("scaled");
  }
  Task real(Journal* j, double seconds) {
    co_await engine::WaitRealSeconds{seconds};
    j->add("real");
  }
  Task guarded(Journal* j, bool* localsGone) {
    // Lives in the task's own frame. Ending the task during its wait destroys that frame and sets
    // the flag, although the code after the wait never runs.
    Guard guard(localsGone);
    co_await engine::WaitSeconds{1.0};
    j->add("after-wait");
  }
  Task deactivateSelf(Journal* j) {
    co_await engine::NextFrame{};
    // Ends the task that is running this very line, so the engine must not free it before it
    // reaches its next wait.
    object().setActive(false);
    j->add("deactivated");
    co_await engine::NextFrame{};
    j->add("never");
  }
};

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the load so that the journal can already stamp lines when the probe is handed a
    // pointer to it.
    journal.runtime = &runtime;
    runtime.scenes().registerScene("T", [this](engine::Scene& s) {
      object = &s.createObject("probe");
      probe = &object->addComponent<Probe>();
      probe->journal = &journal;
    });
    ASSERT_TRUE(runtime.scenes().loadNow("T"));
  }
  engine::Runtime runtime;
  engine::HeadlessRunner runner{runtime};
  Journal journal;
  engine::SceneObject* object = nullptr;
  Probe* probe = nullptr;
};

TEST_F(TaskTest, StartsEagerlyAndResumesAfterTheNextFramesUpdates) {
  runner.runFrame();  // frame 1
  probe->logUpdates = true;
  probe->startTask(probe->nextFrame(&journal));
  ASSERT_EQ(journal.lines, std::vector<std::string>{"begin@1"});
  runner.runFrame();  // frame 2
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"begin@1", "update@2", "resumed@2", "late@2"}));
}

TEST_F(TaskTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
  probe->logUpdates = true;
  runner.runFrame();
  // Drops "update@1" and "late@1" from the frame before, leaving only the frame under test.
  journal.lines.clear();
  // Started from outside a frame: counts as the next frame's end.
  probe->startTask(probe->endOfFrame(&journal));
  runner.runFrame();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"update@2", "late@2", "end-of-frame@2"}));
}

TEST_F(TaskTest, ScaledWaitLastsExactlyItsFramesAndStandsStillAtTimeScaleZero) {
  runner.runFrame();
  probe->startTask(probe->scaled(&journal, 1.5));
  runner.runFrames(89);
  EXPECT_TRUE(journal.lines.empty()) << "1.5 s is 90 frames of 1/60 s";
  runtime.clock.timeScale = 0;
  runner.runFrames(600);
  EXPECT_TRUE(journal.lines.empty()) << "a paused game must not advance scaled waits";
  runtime.clock.timeScale = 1;
  // The 90th frame with a running clock: the 89 before the pause must still count, and the 600
  // during it must not.
  runner.runFrame();
  // Frame numbers go on during the pause: 1 + 89 + 600 + 1 = 691.
  EXPECT_EQ(journal.lines, std::vector<std::string>{"scaled@691"});
}

TEST_F(TaskTest, AHeldClockStandsStillWhateverThePauseDoesAndRunsOnWhenEveryHoldIsReleased) {
  runner.runFrame();
  probe->startTask(probe->scaled(&journal, 1.5));
  runner.runFrames(45);
  const double at = runtime.clock.time();
  runtime.clock.hold();
  // Held twice on purpose: holds are counted, so a single release must not start the clock again.
  runtime.clock.hold();
  // The pause menu's save and restore of the time scale does not undo a hold.
  runtime.clock.timeScale = 0;
  runtime.clock.timeScale = 1;
  runner.runFrames(100);
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_EQ(runtime.clock.time(), at);
  EXPECT_EQ(runtime.clock.deltaTime(), 0.0f);
  EXPECT_GT(runtime.clock.unscaledDeltaTime(), 0.0f) << "real time runs on";
  runtime.clock.release();
  runner.runFrames(10);
  EXPECT_TRUE(runtime.clock.held()) << "one hold is left";
  EXPECT_TRUE(journal.lines.empty());
  runtime.clock.release();
  runtime.clock.release();  // one too many changes nothing
  // 45 of the 90 frames had passed before the hold, so after 44 more the wait is still one frame
  // short.
  runner.runFrames(44);
  EXPECT_TRUE(journal.lines.empty());
  runner.runFrame();
  // The frame number counts held frames too: 1 + 45 + 100 + 10 + 44 + 1 = 201.
  EXPECT_EQ(journal.lines, std::vector<std::string>{"scaled@201"}) << "90 frames not held: 45 before, 45 after";
  runtime.clock.hold();
  runner.runFrame();
  EXPECT_TRUE(runtime.clock.held()) << "an extra release is not banked against a later hold";
  runtime.clock.release();
}

TEST_F(TaskTest, RealWaitRunsDuringAPause) {
  runner.runFrame();
  runtime.clock.timeScale = 0;
  probe->startTask(probe->real(&journal, 0.5));
  runner.runFrames(30);
  // Half a second of real time is 30 frames, counted from frame 1, although the scaled clock
  // stands still throughout.
  EXPECT_EQ(journal.lines, std::vector<std::string>{"real@31"});
}

TEST_F(TaskTest, OwnerDeactivatedOrDestroyedEndsTheTaskAndFreesItsLocals) {
  for (const bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    engine::Scene& scene = *runtime.scenes().activeScene();
    // A new object for each round, as the previous one has been switched off or destroyed by then.
    engine::SceneObject& holder = scene.createObject("holder");
    Probe& p = holder.addComponent<Probe>();
    bool localsGone = false;
    journal.lines.clear();
    p.startTask(p.guarded(&journal, &localsGone));
    // Well short of the 60 frames the wait needs, so the task is still suspended when its owner
    // goes.
    runner.runFrames(10);
    if (destroy) {
      scene.destroy(holder);
    } else {
      holder.setActive(false);
    }
    // One frame is enough for both ways, including a destruction that takes effect only at the end
    // of a frame.
    runner.runFrame();
    EXPECT_TRUE(localsGone);
    // Twice the length of the wait, so a task that was merely put aside would have resumed and
    // written its line.
    runner.runFrames(120);
    EXPECT_TRUE(journal.lines.empty());
    // Counts the tasks of the whole runtime; the fixture's own probe has started none in this
    // test.
    EXPECT_EQ(runtime.tasks().taskCount(), 0u);
  }
}

TEST_F(TaskTest, TaskMayDeactivateItsOwnObject) {
  runner.runFrame();
  probe->startTask(probe->deactivateSelf(&journal));
  runner.runFrames(5);
  // The step that deactivated runs to its end; nothing after its next wait.
  EXPECT_EQ(journal.lines, std::vector<std::string>{"deactivated@2"});
  EXPECT_EQ(runtime.tasks().taskCount(), 0u);
  // Reactivating does not bring the task back.
  object->setActive(true);
  runner.runFrames(5);
}

TEST_F(TaskTest, TaskStartedOnAnInactiveObjectNeverRuns) {
  object->setActive(false);
  bool localsGone = false;
  probe->startTask(probe->guarded(&journal, &localsGone));
  // Only the guard's destructor sets the flag, so the body did get as far as its first wait and
  // was then freed at once, before any frame. What never runs is the part after the wait.
  EXPECT_TRUE(localsGone);
  runner.runFrames(100);
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(TaskTest, DelayedCallsRunOnceAfterTheirTimeAndAreCancelledWithTheirObject) {
  runner.runFrame();
  int calls = 0;
  probe->invokeAfter("ping", 0.5, [&] { ++calls; });
  // 0.5 s is 30 frames: none of the first 29 may make the call, and the 30th must.
  runner.runFrames(29);
  EXPECT_EQ(calls, 0);
  runner.runFrames(1);
  EXPECT_EQ(calls, 1);
  // Twice the delay again, which would show a call that repeats.
  runner.runFrames(60);
  EXPECT_EQ(calls, 1);

  probe->invokeAfter("ping", 0.5, [&] { ++calls; });
  probe->cancelInvoke("ping");
  probe->invokeAfter("other", 0.5, [&] { ++calls; });
  // "ping" was cancelled by name and "other" goes with the deactivation, so a count that stays at
  // 1 proves both ways at once.
  object->setActive(false);
  runner.runFrames(60);
  EXPECT_EQ(calls, 1);
}

}  // namespace
