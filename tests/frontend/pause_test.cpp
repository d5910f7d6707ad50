// The match's pause menu, its keys and the end screen's buttons, on the real match scene; and
// the first match's hints.
#include <string>

#include "frontend/button_names.h"
#include "frontend/front_end_fixture.h"
#include "frontend/pause_manager.h"
#include "frontend/scene_names.h"
#include "play/first_match_hints.h"
#include "profile/profile_keys.h"

namespace fronttest {
namespace {

namespace names = button::pause;

// Drives the real match scene through pausing, resuming, restarting, leaving and finishing, and
// through the hints of a first match. Tests open a match, press buttons or keys, then read the
// outcome from PauseManager, the clock's time scale, the master volume and GlobalGameManager. The
// time scale and volume belong to the runtime and the scores are static, so none of them goes away
// with a scene; that is why the tests check that they are put back after a restart or an exit.
class PauseTest : public FrontEndFixture {
 protected:
  // A match on a profile that has finished one before (no hints), past its start whistle.
  void openMatch(int gameMode = 0) {
    store->setInt(profile::kFinishedAMatch, 1);
    store->setInt(profile::kGameMode, gameMode);
    load(scene::kGame);
    runSeconds(1.6);
  }
  GlobalGameManager& gm() { return component<GlobalGameManager>("GameController"); }
  PauseManager& pause() { return component<PauseManager>("PauseManager"); }
  float volume() { return runtime.audio().masterVolume(); }
  // Press and lift are separate steps; a test that must look between them calls pressOn and
  // release itself.
  void pressButton(std::string_view name) {
    pressOn(std::string(name));
    release();
  }
  // Drags the handle from wherever it is now, in four equal moves of a frame each: 200 px goes
  // through 50, 100, 150 and 200. The height stays the same, so only x can change.
  void dragHandle(float dxPx) {
    const engine::Vec2 from = screenOf("StrikerPos");
    runner.pointerDown(from);
    runner.runFrame();
    for (int i = 1; i <= 4; ++i) {
      runner.pointerMove({from.x + dxPx * static_cast<float>(i) / 4, from.y});
      runner.runFrame();
    }
    runner.pointerUp({from.x + dxPx, from.y});
    runner.runFrame();
  }
};

TEST_F(PauseTest, PauseFreezesTimeSoundAndTheBoardAndTheSameButtonResumes) {
  openMatch();
  runSeconds(1);
  pressButton(names::kPause);
  EXPECT_TRUE(pause().isPaused);
  EXPECT_EQ(runtime.clock.timeScale, 0);
  EXPECT_EQ(volume(), 0);
  EXPECT_TRUE(shown("PausePlane"));
  EXPECT_TRUE(shown("PauseGlow"));
  EXPECT_EQ(ads->onClickPlayCalls, 1);
  EXPECT_EQ(ads->gameOverCalls, 1);
  // Taken after the pause, so that the later comparisons can be exact: with time frozen the clocks
  // may not move at all.
  const float clock = gm().matchTimeLeft;
  const float shotClock = gm().p1TimeBarCurrentScale;
  const float handleX = find("StrikerPos")->position().x;
  // Frames still run here although game time stands still.
  runSeconds(3);
  EXPECT_EQ(gm().matchTimeLeft, clock);
  EXPECT_EQ(gm().p1TimeBarCurrentScale, shotClock);
  // Neither the handle nor the Shoot button takes a press while paused.
  dragHandle(200);
  EXPECT_EQ(find("StrikerPos")->position().x, handleX);
  pressButton("ShootButton");
  // The Striker staying hidden is the sign that the shot was not taken.
  EXPECT_FALSE(shown("Striker"));
  EXPECT_TRUE(pause().isPaused);

  pressButton(names::kPause);
  EXPECT_FALSE(pause().isPaused);
  EXPECT_FALSE(shown("PauseGlow"));
  EXPECT_FALSE(shown("PausePlane"));
  EXPECT_EQ(runtime.clock.timeScale, 1);
  EXPECT_EQ(volume(), 1);
  runSeconds(1);
  EXPECT_LT(gm().matchTimeLeft, clock);
  // The same drag as during the pause, now accepted, which shows that the pause was what refused
  // it.
  dragHandle(200);
  EXPECT_GT(find("StrikerPos")->position().x, handleX);
}

TEST_F(PauseTest, PTogglesOnPressEscapeOnReleaseAndResumeButtonResumes) {
  openMatch();
  runtime.input.pushKey(engine::Key::P, true);
  runner.runFrame();
  EXPECT_TRUE(pause().isPaused);
  EXPECT_FALSE(shown("PauseGlow"));  // only the PAUSE button lights it
  runtime.input.pushKey(engine::Key::P, false);
  runner.runFrame();
  // The release of P must not toggle the pause back off.
  EXPECT_TRUE(pause().isPaused);
  // Escape held does nothing; its release resumes.
  runtime.input.pushKey(engine::Key::Escape, true);
  runner.runFrames(10);
  EXPECT_TRUE(pause().isPaused);
  runtime.input.pushKey(engine::Key::Escape, false);
  runner.runFrame();
  EXPECT_FALSE(pause().isPaused);
  // A full press and release: Escape also pauses from play, not only resumes.
  key(engine::Key::Escape);
  EXPECT_TRUE(pause().isPaused);
  pressButton(names::kResume);
  EXPECT_FALSE(pause().isPaused);
  EXPECT_EQ(runtime.clock.timeScale, 1);
  EXPECT_EQ(volume(), 1);
}

TEST_F(PauseTest, RestartAndMenuFromThePausePanelLeaveWithSound) {
  openMatch();
  // Scores other than zero make the reset visible.
  GlobalGameManager::WhiteGeeti = 30;
  GlobalGameManager::opponentGoals = 15;
  pressButton(names::kPause);
  const int loads = runtime.scenes().loadCount();
  // Held without lifting, because the scores are cleared at the press already.
  pressOn(std::string(names::kRestart));
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 0);
  EXPECT_EQ(GlobalGameManager::opponentGoals, 0);
  release();
  // Press and lift together load the match once; a second load would make this loads + 2.
  EXPECT_EQ(runtime.scenes().loadCount(), loads + 1);
  EXPECT_EQ(sceneName(), scene::kGame);
  EXPECT_FALSE(pause().isPaused);
  EXPECT_EQ(runtime.clock.timeScale, 1);
  EXPECT_EQ(volume(), 1);

  // The restarted match has to get past its start again, as in openMatch, before it is paused.
  runSeconds(1.6);
  pressButton(names::kPause);
  pressButton(names::kMenu);
  EXPECT_EQ(ads->exitCalls, 1);
  EXPECT_EQ(sceneName(), scene::kMenu);
  EXPECT_EQ(volume(), 1);
  EXPECT_EQ(runtime.clock.timeScale, 1);
}

TEST_F(PauseTest, RKeyRestartsAndAPausedRestartGetsItsSoundBack) {
  openMatch();
  const int loads = runtime.scenes().loadCount();
  pressButton(names::kPause);
  // The key has to work while the time scale is 0.
  key(engine::Key::R);
  EXPECT_EQ(runtime.scenes().loadCount(), loads + 1);
  EXPECT_FALSE(pause().isPaused);
  EXPECT_EQ(runtime.clock.timeScale, 1);
  EXPECT_EQ(volume(), 1);
}

TEST_F(PauseTest, WithoutAPanelPausingStillFreezesAndSilences) {
  // The scene holds a PauseManager and nothing else, so pausing must cope with having no panel,
  // glow or buttons to show.
  runtime.scenes().registerScene("Bare", [](engine::Scene& s) { s.createObject("Pause").addComponent<PauseManager>(); });
  load("Bare");
  PauseManager& p = component<PauseManager>("Pause");
  p.PauseGame();
  EXPECT_EQ(runtime.clock.timeScale, 0);
  EXPECT_EQ(volume(), 0);
  p.ResumeBtn();
  EXPECT_EQ(runtime.clock.timeScale, 1);
  EXPECT_EQ(p.currentPage, PauseManager::Page::PLAY);
}

TEST_F(PauseTest, EndScreenButtonsRestartLeaveOrContinueTheTournament) {
  standIn(scene::kTournament);
  store->setInt(profile::kIsTournament, 1);
  for (std::string_view button : {names::kRestart, names::kMenu, names::kContinueTournament}) {
    SCOPED_TRACE(std::string(button));
    // The previous button left the match, so each one gets a new match.
    openMatch();
    // Ends the match by hand instead of playing its time out; the frame after it lets the end
    // screen appear.
    GlobalGameManager::gameIsFinished = true;
    gm().manageGameFinishState();
    runner.runFrame();
    ASSERT_TRUE(shown(std::string(names::kContinueTournament)));
    // Set after the result was handled, so 40 can only show whether the button clears the score.
    GlobalGameManager::WhiteGeeti = 40;
    // Finishing may itself save values; clearing the list leaves just what the button writes.
    store->writes.clear();
    pressButton(button);
    if (button == names::kRestart) {
      EXPECT_EQ(sceneName(), scene::kGame);
      EXPECT_EQ(GlobalGameManager::WhiteGeeti, 0);
      EXPECT_EQ(runtime.clock.timeScale, 1);
    } else if (button == names::kMenu) {
      EXPECT_EQ(sceneName(), scene::kMenu);
      EXPECT_EQ(GlobalGameManager::WhiteGeeti, 0);
      EXPECT_EQ(runtime.clock.timeScale, 1);
    } else {
      // On to the bracket, with the scores and the saved result as the match left them.
      EXPECT_EQ(sceneName(), scene::kTournament);
      EXPECT_EQ(GlobalGameManager::WhiteGeeti, 40);
      EXPECT_TRUE(store->writes.empty());
    }
    // Holds for all three ways out, the bracket included.
    EXPECT_EQ(volume(), 1);
  }
}

using HintsTest = PauseTest;

TEST_F(HintsTest, AFirstMatchTeachesSideOnesFirstTurnsAndHoldsTheFirstShotClock) {
  // Loaded without openMatch, which would mark the profile as having finished a match and so turn
  // the hints off.
  load(scene::kGame);
  runSeconds(1.6);
  FirstMatchHints& hints = component<FirstMatchHints>("FirstMatchHints");
  ASSERT_TRUE(hints.teaching());
  EXPECT_EQ(hints.shownHint(), FirstMatchHints::kSlide);
  EXPECT_TRUE(shown("Hint-0-En"));
  EXPECT_TRUE(shown("HintPlate"));
  // Untouched, the first turn waits well past its shot clock.
  runSeconds(40);
  EXPECT_EQ(GlobalGameManager::round, 1);
  EXPECT_TRUE(GlobalGameManager::playersTurn);
  // Sliding the handle is what the first hint asks for, so it moves on to the next.
  dragHandle(150);
  runner.runFrame();
  EXPECT_EQ(hints.shownHint(), FirstMatchHints::kShoot);
  EXPECT_TRUE(shown("Hint-1-En"));
  tap("ShootButton");
  runner.runFrame();
  EXPECT_EQ(hints.shownHint(), FirstMatchHints::kPull);
  // In Arabic the same hint shows in Arabic.
  pubR::language_option = 1;
  runner.runFrame();
  EXPECT_TRUE(shown("Hint-2-Ar"));
  EXPECT_FALSE(shown("Hint-2-En"));
  // Once touched, the clock runs as usual: the turn passes.
  EXPECT_TRUE(runUntil([] { return GlobalGameManager::round == 2; }, 30));
  // kHintCount stands for no hint: the teaching is over once the turn has passed.
  EXPECT_EQ(hints.shownHint(), FirstMatchHints::kHintCount);
  EXPECT_FALSE(shown("HintPlate"));
}

TEST_F(HintsTest, AProfileThatFinishedAMatchGetsNoHintsAndAFinishedMatchMarksIt) {
  openMatch();
  FirstMatchHints& hints = component<FirstMatchHints>("FirstMatchHints");
  EXPECT_FALSE(hints.teaching());
  EXPECT_FALSE(shown("HintPlate"));
  // Without hints the shot clock runs from the start, so the turn passes with nothing touched.
  EXPECT_TRUE(runUntil([] { return GlobalGameManager::round == 2; }, 30));

  // Without the key, the next match counts as a first one again.
  store->deleteKey(profile::kFinishedAMatch);
  load(scene::kGame);
  runSeconds(1.6);
  EXPECT_TRUE(component<FirstMatchHints>("FirstMatchHints").teaching());
  GlobalGameManager::gameIsFinished = true;
  gm().manageGameFinishState();
  runner.runFrame();
  // Finishing the match wrote the key back, so the hints will not return.
  EXPECT_EQ(store->getInt(profile::kFinishedAMatch), 1);
  EXPECT_FALSE(shown("HintPlate"));
}

}  // namespace
}  // namespace fronttest

namespace fronttest {
namespace {

// Over the result screen there is nothing to pause: the button is gone and its keys do nothing,
// so no pause panel ever opens over the verdict.
TEST_F(PauseTest, OnceTheMatchIsOverNeitherTheButtonNorTheKeysPause) {
  openMatch();
  GlobalGameManager::gameIsFinished = true;
  gm().manageGameFinishState();
  runner.runFrame();
  EXPECT_FALSE(shown(std::string(names::kPause)));
  for (engine::Key k : {engine::Key::P, engine::Key::Escape}) {
    key(k);
    EXPECT_FALSE(pause().isPaused);
    EXPECT_FALSE(shown("PausePlane"));
    EXPECT_EQ(runtime.clock.timeScale, 1);
  }
  // The result screen's own buttons still lead on.
  pressButton(names::kRestart);
  runner.runFrame();
  // The flag is static, so the restart has to clear it or the new match would begin as finished.
  EXPECT_FALSE(GlobalGameManager::gameIsFinished);
}

}  // namespace
}  // namespace fronttest
