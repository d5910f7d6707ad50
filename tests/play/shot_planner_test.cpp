// The Medium and Hard computer's planner, on copies of the real match board (its rails, pockets
// and striker), and the computer playing a planned shot in the match scene itself.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/runtime.h"
#include "frontend/scene_names.h"
#include "match/global_game_manager.h"
#include "play/autoplay.h"
#include "play/board_copy.h"
#include "play/opponent_ai.h"
#include "play/player_move.h"
#include "play/shot_plan_job.h"
#include "play/shot_planner.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"

namespace {

constexpr float kSurfaceHalf = 9.65f;
constexpr float kCentreY = 1.195f;

// The match board as the computer sees it at the first turn.
BoardCopy matchBoard() {
  engine::Runtime runtime;
  scenes::registerAllScenes(runtime.scenes());
  EXPECT_TRUE(runtime.scenes().loadNow("Game-c#"));
  return BoardCopy::fromScene(*runtime.scenes().activeScene());
}

// The board with only these men on it (white men: 10 points).
BoardCopy withMen(const BoardCopy& board, const std::vector<engine::Vec2>& at) {
  BoardCopy b = board;
  b.pieces.clear();
  for (engine::Vec2 p : at) {
    BoardCopy::Piece piece = board.pieces.front();
    piece.position = p;
    piece.points = 10;
    piece.kind = PieceKind::WhiteMan;
    b.pieces.push_back(piece);
  }
  return b;
}

// Random boards: men apart from each other, off the pockets and off the computer's baseline.
BoardCopy randomBoard(const BoardCopy& board, std::mt19937& rng) {
  std::uniform_real_distribution<float> coord(-kSurfaceHalf + 1.2f, kSurfaceHalf - 1.2f);
  std::uniform_int_distribution<int> count(4, 14);
  std::vector<engine::Vec2> at;
  const int n = count(rng);
  for (int tries = 0; static_cast<int>(at.size()) < n && tries < 500; ++tries) {
    const engine::Vec2 p{coord(rng), kCentreY + coord(rng)};
    bool free = std::fabs(p.y - PlayerMove::kSide2BaselineY) > 1.2f;
    for (engine::Vec2 q : at) free = free && std::hypot(p.x - q.x, p.y - q.y) > 0.9f;
    if (free) at.push_back(p);
  }
  return withMen(board, at);
}

ShooterSide computerSide() {
  ShooterSide side;
  side.baselineY = PlayerMove::kSide2BaselineY;
  return side;
}

void expectClearPoint(const BoardCopy& board, const ShooterSide& side, float x) {
  for (const BoardCopy::Piece& p : board.pieces)
    EXPECT_GE(std::hypot(p.position.x - x, p.position.y - side.baselineY), side.clearance)
        << "the striker stands on a man at x " << x;
}

TEST(ShotPlanner, PlannedShotsStandClearMeetTheAimedPieceFirstAndRepeat) {
  const BoardCopy base = matchBoard();
  const ShooterSide side = computerSide();
  std::mt19937 rng(11);
  int pots = 0;
  for (int i = 0; i < 24; ++i) {
    const BoardCopy board = randomBoard(base, rng);
    for (OpponentLevel level : {OpponentLevel::Medium, OpponentLevel::Hard}) {
      SCOPED_TRACE(testing::Message() << "board " << i << " level " << opponent_level::name(level));
      const PlannedShot plan = ShotPlanner::plan(board, side, level);
      ASSERT_TRUE(plan.valid);
      EXPECT_GE(plan.x, side.minX);
      EXPECT_LE(plan.x, side.maxX);
      expectClearPoint(board, side, plan.x);
      EXPECT_NEAR(std::hypot(plan.direction.x, plan.direction.y), 1.0f, 1e-4f);
      EXPECT_GE(plan.impulse, side.leastImpulse);
      EXPECT_LE(plan.impulse, side.fullImpulse);
      // A clear line: nothing stands between the striker and the piece it aims at.
      if (plan.target >= 0) {
        EXPECT_EQ(plan.expected.firstTouched, plan.target);
      }
      pots += static_cast<int>(plan.expected.pocketed.size());
      // The same board gives the same shot.
      const PlannedShot again = ShotPlanner::plan(board, side, level);
      EXPECT_EQ(again.x, plan.x);
      EXPECT_EQ(again.direction.x, plan.direction.x);
      EXPECT_EQ(again.direction.y, plan.direction.y);
      EXPECT_EQ(again.impulse, plan.impulse);
    }
  }
  EXPECT_GT(pots, 24) << "open boards give the planner pots to find";
}

TEST(ShotPlanner, TheShotIsTheSameWhateverTheNumberOfThreads) {
  // The browser plays every shot out on one thread, the desktop on several: the choice and what
  // it expects must come out the same to the bit, on the rack and on open boards.
  const BoardCopy base = matchBoard();
  const ShooterSide side = computerSide();
  std::mt19937 rng(5);
  const BoardCopy boards[] = {base, randomBoard(base, rng), randomBoard(base, rng)};
  for (size_t i = 0; i < std::size(boards); ++i) {
    for (OpponentLevel level : {OpponentLevel::Medium, OpponentLevel::Hard}) {
      const PlannedShot many = ShotPlanner::plan(boards[i], side, level, ShotPlanner::kThreads);
      for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(testing::Message() << "board " << i << " level " << opponent_level::name(level) << " threads "
                                        << threads);
        const PlannedShot plan = ShotPlanner::plan(boards[i], side, level, threads);
        ASSERT_TRUE(plan.valid);
        EXPECT_EQ(plan.x, many.x);
        EXPECT_EQ(plan.direction.x, many.direction.x);
        EXPECT_EQ(plan.direction.y, many.direction.y);
        EXPECT_EQ(plan.impulse, many.impulse);
        EXPECT_EQ(plan.target, many.target);
        EXPECT_EQ(plan.pocket, many.pocket);
        EXPECT_EQ(plan.score, many.score);
        EXPECT_EQ(plan.simulations, many.simulations);
        EXPECT_EQ(plan.expected.pocketed, many.expected.pocketed);
        EXPECT_EQ(plan.expected.steps, many.expected.steps);
      }
    }
  }
}

// The two shots agree to the bit: every number compared as its bytes.
void expectSameShot(const PlannedShot& a, const PlannedShot& b) {
  const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  EXPECT_EQ(a.valid, b.valid);
  EXPECT_EQ(bits(a.x), bits(b.x));
  EXPECT_EQ(bits(a.direction.x), bits(b.direction.x));
  EXPECT_EQ(bits(a.direction.y), bits(b.direction.y));
  EXPECT_EQ(bits(a.impulse), bits(b.impulse));
  EXPECT_EQ(a.target, b.target);
  EXPECT_EQ(a.pocket, b.pocket);
  EXPECT_EQ(a.rebound, b.rebound);
  EXPECT_EQ(bits(a.score), bits(b.score));
  EXPECT_EQ(a.simulations, b.simulations);
  const ShotOutcome &x = a.expected, &y = b.expected;
  EXPECT_EQ(x.pocketed, y.pocketed);
  ASSERT_EQ(x.restPositions.size(), y.restPositions.size());
  for (size_t i = 0; i < x.restPositions.size(); ++i) {
    EXPECT_EQ(bits(x.restPositions[i].x), bits(y.restPositions[i].x)) << "piece " << i;
    EXPECT_EQ(bits(x.restPositions[i].y), bits(y.restPositions[i].y)) << "piece " << i;
  }
  EXPECT_EQ(bits(x.strikerRest.x), bits(y.strikerRest.x));
  EXPECT_EQ(bits(x.strikerRest.y), bits(y.strikerRest.y));
  EXPECT_EQ(x.firstTouched, y.firstTouched);
  EXPECT_EQ(x.strikerPocketed, y.strikerPocketed);
  EXPECT_EQ(bits(x.seconds), bits(y.seconds));
  EXPECT_EQ(x.steps, y.steps);
}

// Boards the computer met in a match: side 1 (the original aim) and the computer on Hard play
// on, and the board is copied at each of the computer's turns.
std::vector<BoardCopy> boardsOfAMatch(int turns) {
  engine::Runtime runtime;
  scenes::registerAllScenes(runtime.scenes());
  runtime.prefs().setInt(profile::kDifficulty, 2);
  const bool clockWas = GlobalGameManager::matchClockEnabled;
  GlobalGameManager::matchClockEnabled = false;
  EXPECT_TRUE(runtime.scenes().loadNow("Game-c#"));
  engine::Scene& scene = *runtime.scenes().activeScene();
  scene.createObject(Autoplay::kObjectName).addComponent<Autoplay>();
  engine::HeadlessRunner runner(runtime);
  std::vector<BoardCopy> boards;
  for (int turn = 0; turn < turns; ++turn) {
    const int shots = OpponentAI::shotsFired;
    if (!runner.runUntil([&] { return GlobalGameManager::opponentsTurn && !OpponentAI::opponentCanShoot; }, 60 * 120))
      break;
    boards.push_back(BoardCopy::fromScene(scene));
    if (!runner.runUntil([&] { return OpponentAI::shotsFired != shots; }, 60 * 30)) break;
    runner.runUntil([&] { return !GlobalGameManager::opponentsTurn; }, 60 * 30);
  }
  GlobalGameManager::matchClockEnabled = clockWas;
  return boards;
}

TEST(ShotPlanJob, TheShotIsTheSameHoweverThePlanIsCut) {
  // The browser works on a plan a few play-outs a frame, as many as fit in the frame's time; the
  // desktop runs it whole on worker threads. The shot must not depend on where the cuts fell.
  const BoardCopy base = matchBoard();
  const ShooterSide side = computerSide();
  std::mt19937 rng(23);
  std::vector<BoardCopy> boards = {base, randomBoard(base, rng), randomBoard(base, rng)};
  const std::vector<BoardCopy> played = boardsOfAMatch(4);
  EXPECT_GE(played.size(), 3u) << "the match reaches the computer's turns";
  boards.insert(boards.end(), played.begin(), played.end());
  for (size_t i = 0; i < boards.size(); ++i) {
    for (OpponentLevel level : {OpponentLevel::Medium, OpponentLevel::Hard}) {
      SCOPED_TRACE(testing::Message() << "board " << i << " level " << opponent_level::name(level));
      const PlannedShot whole = ShotPlanner::plan(boards[i], side, level, ShotPlanner::kThreads);
      ASSERT_TRUE(whole.valid);
      // Cut into even pieces of every size from one play-out to more than the plan needs.
      for (int size : {1, 2, 5, 7, 1000}) {
        SCOPED_TRACE(testing::Message() << "pieces of " << size);
        ShotPlanJob job(boards[i], side, level);
        int calls = 0;
        while (!job.advance(size)) ++calls;
        ++calls;
        EXPECT_EQ(calls, (whole.simulations + size - 1) / size) << "each call plays no more than it is asked";
        expectSameShot(job.result(), whole);
      }
      // Uneven pieces as a frame's time gives them, then the rest at once on threads, as at the
      // end of the computer's half second.
      ShotPlanJob job(boards[i], side, level);
      EXPECT_FALSE(job.done());
      EXPECT_EQ(job.left(), whole.simulations);
      for (int size : {3, 1, 4, 1}) job.advance(size);
      EXPECT_EQ(job.played(), 9);
      EXPECT_EQ(job.left(), whole.simulations - 9);
      job.finish(3);
      expectSameShot(job.result(), whole);
      // Pieces by time.
      ShotPlanJob timed(boards[i], side, level);
      while (!timed.advanceFor(0.0005)) {
      }
      expectSameShot(timed.result(), whole);
    }
  }
}

TEST(ShotPlanner, AMenCoveredBaselineLeavesOnlyItsGapToShootFrom) {
  const BoardCopy base = matchBoard();
  const ShooterSide side = computerSide();
  const float y = side.baselineY;
  // Men on the baseline from the left up to x = 1.5, and a piece to pot in the open.
  const BoardCopy board = withMen(base, {{-4.5f, y}, {-3, y}, {-1.5f, y}, {0, y}, {1.5f, y}, {-3, -4}});
  for (OpponentLevel level : {OpponentLevel::Medium, OpponentLevel::Hard}) {
    const PlannedShot plan = ShotPlanner::plan(board, side, level);
    ASSERT_TRUE(plan.valid);
    EXPECT_GE(plan.x, 1.5f + side.clearance);
    expectClearPoint(board, side, plan.x);
  }
}

TEST(ShotPlanner, AWallOfMenIsPlayedNotShotThrough) {
  const BoardCopy base = matchBoard();
  const ShooterSide side = computerSide();
  // A wall across the board between the computer's baseline and one man beyond it; the wall
  // leaves the side rails' lanes open.
  std::vector<engine::Vec2> men;
  for (float x = -5.6f; x <= 5.65f; x += 0.8f) men.push_back({x, 4.6f});
  const int hidden = static_cast<int>(men.size());
  men.push_back({0, -2});
  const BoardCopy board = withMen(base, men);
  // Medium plays no rebounds: with every straight line to the hidden man blocked, it plays a
  // man of the wall, and meets that one first.
  const PlannedShot medium = ShotPlanner::plan(board, side, OpponentLevel::Medium);
  ASSERT_TRUE(medium.valid);
  EXPECT_NE(medium.target, hidden);
  EXPECT_GE(medium.target, 0);
  EXPECT_EQ(medium.expected.firstTouched, medium.target);
  // Hard may go round by a rail, but never through the wall either.
  const PlannedShot hard = ShotPlanner::plan(board, side, OpponentLevel::Hard);
  ASSERT_TRUE(hard.valid);
  EXPECT_EQ(hard.expected.firstTouched, hard.target);
}

TEST(ShotPlanner, ThePackedRackStillGetsAShot) {
  // No man of the rack has a clean line to a pocket: every candidate is poor.
  const BoardCopy rack = matchBoard();
  ASSERT_EQ(rack.pieces.size(), 19u);
  for (OpponentLevel level : {OpponentLevel::Medium, OpponentLevel::Hard}) {
    const PlannedShot plan = ShotPlanner::plan(rack, computerSide(), level);
    ASSERT_TRUE(plan.valid);
    EXPECT_GT(plan.impulse, 0);
    EXPECT_GE(plan.expected.firstTouched, 0) << "the shot reaches the rack";
  }
  EXPECT_FALSE(ShotPlanner::plan(rack, computerSide(), OpponentLevel::Easy).valid) << "Easy plans nothing";
}

TEST(ShotPlanner, QueenAndTurnScoring) {
  BoardCopy board = withMen(matchBoard(), {{0, 0}, {2, 2}});
  board.pieces[1].kind = PieceKind::Queen;
  board.pieces[1].points = 25;
  ShotOutcome none;
  none.restPositions = {{0, 0}, {2, 2}};
  ShotOutcome man = none;
  man.pocketed = {0};
  ShotOutcome queenThenMan = none;
  queenThenMan.pocketed = {1, 0};
  ShotOutcome queenAlone = none;
  queenAlone.pocketed = {1};
  // A pot beats none, and a covered queen beats an uncovered one.
  EXPECT_GT(ShotPlanner::scoreOutcome(board, man, 0), ShotPlanner::scoreOutcome(board, none, 0));
  EXPECT_GT(ShotPlanner::scoreOutcome(board, queenThenMan, 0), ShotPlanner::scoreOutcome(board, queenAlone, 0));
  // With her down and waiting for cover, missing the cover costs her return.
  board.queenState = 1;
  board.pieces.pop_back();
  none.restPositions.pop_back();
  man.restPositions.pop_back();
  EXPECT_LT(ShotPlanner::scoreOutcome(board, none, 0), -20);
  EXPECT_GT(ShotPlanner::scoreOutcome(board, man, 0), 30);
}

// ---- In the match scene -----------------------------------------------------------------------

TEST(PlannedOpponent, ThinksWithoutTouchingTheBoardThenShootsOnceFromItsPoint) {
  engine::Runtime runtime;
  scenes::registerAllScenes(runtime.scenes());
  runtime.prefs().setInt(profile::kDifficulty, 2);
  const bool clockWas = GlobalGameManager::matchClockEnabled;
  GlobalGameManager::matchClockEnabled = false;
  ASSERT_TRUE(runtime.scenes().loadNow("Game-c#"));
  engine::Scene& scene = *runtime.scenes().activeScene();
  OpponentAI& ai = *scene.findByNameIncludingInactive("OpponentAI")->getComponent<OpponentAI>();
  EXPECT_EQ(ai.level, OpponentLevel::Hard);
  GlobalGameManager& gm = *scene.findWithTag("GameController")->getComponent<GlobalGameManager>();
  scene.createObject(Autoplay::kObjectName).addComponent<Autoplay>();  // side 1: the original aim
  engine::HeadlessRunner runner(runtime);

  // A few computer turns, each after a side-1 shot has changed the board.
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn);
    ASSERT_TRUE(runner.runUntil(
        [&] { return GlobalGameManager::opponentsTurn && !OpponentAI::opponentCanShoot && !GlobalGameManager::shootHappened; },
        60 * 120));
    const int shots = OpponentAI::shotsFired;
    std::vector<engine::Vec3> before;
    for (engine::SceneObject* p : gm.geetiyan) before.push_back(p->position());
    // The thinking: the pieces stay exactly where they were. (A man the hand-over set the striker
    // down against is nudged apart from it by the physics, not by the thinking: it is left out.)
    const engine::Vec3 strikerAt = gm.Striker->position();
    runner.runFrames(static_cast<int>(OpponentAI::kPlanSeconds * 60) - 2);
    for (size_t i = 0; i < before.size(); ++i) {
      const engine::Vec3 d = before[i] - strikerAt;
      if (std::hypot(d.x, d.y) < 0.96f) continue;
      EXPECT_EQ(gm.geetiyan[i]->position(), before[i]) << i;
    }
    // A piece of side 1's shot that drops late holds the shot under its banner (about 6 s); the
    // computer then plans again and shoots.
    ASSERT_TRUE(runner.runUntil([&] { return OpponentAI::shotsFired != shots; }, 60 * 8));
    EXPECT_EQ(OpponentAI::shotsFired, shots + 1);
    // It shot from the planned point of its own baseline, the way it planned (with its error).
    EXPECT_TRUE(ai.lastPlan.valid);
    EXPECT_NEAR(gm.Striker->position().x, ai.lastPlan.x, 1e-4f);
    EXPECT_NEAR(gm.Striker->position().y, PlayerMove::kSide2BaselineY, 1e-4f);
    const engine::Vec3 v = gm.Striker->getComponent<engine::RigidBody>()->velocity();
    runner.runFrame();
    const engine::Vec3 moved = gm.Striker->getComponent<engine::RigidBody>()->velocity();
    const engine::Vec3 heading = engine::normalized(moved.length() > 0 ? moved : v);
    EXPECT_NEAR(heading.x, ai.lastPlan.direction.x, 0.05f);
    EXPECT_NEAR(heading.y, ai.lastPlan.direction.y, 0.05f);
    // One impulse a turn.
    runner.runFrames(120);
    EXPECT_EQ(OpponentAI::shotsFired, shots + 1);
  }
  GlobalGameManager::matchClockEnabled = clockWas;
}

TEST(PlannedOpponent, ThinkingInSlicesPlaysTheSameMatch) {
  // The browser's computer works on its plan in the frames of its half second; a device too slow
  // for that holds the game's clock until the plan is done; the desktop's thinks on a worker. A
  // Hard match must come out the same, line for line, whether each frame does one play-out (a
  // slow device: the plan then does not fit in the half second's 30 frames and the clock is
  // held), as much as a frame's slice of time allows, or all of it; and no frame ever does the
  // rest of a late plan at once.
  Autoplay::Options options;
  options.sideTwoLevel = OpponentLevel::Hard;
  options.maxGameSeconds = 900;
  const std::optional<double> was = OpponentAI::planSliceSeconds;
  OpponentAI::planSliceSeconds.reset();
  const Autoplay::MatchResult onWorker = Autoplay::playMatch(scenes::registerAllScenes, 31, options);
  ASSERT_GT(onWorker.shots - onWorker.sideOneShots, 3) << "the computer takes its turns";
  // Each case: the least slice, the frame's budget (0: a device whose frames leave the plan
  // nothing, so it holds the clock after a few frames).
  struct Case {
    double slice, budget;
  };
  const double budgetWas = OpponentAI::planFrameBudgetSeconds;
  for (const Case c : {Case{0.0, budgetWas}, Case{0.0, 0.0}, Case{0.002, budgetWas}, Case{10.0, budgetWas}}) {
    SCOPED_TRACE(testing::Message() << "slice " << c.slice << " s, budget " << c.budget << " s");
    OpponentAI::planSliceSeconds = c.slice;
    OpponentAI::planFrameBudgetSeconds = c.budget;
    OpponentAI::planSlices = 0;
    OpponentAI::planHeldFrames = 0;
    OpponentAI::planMostInOneFrame = 0;
    OpponentAI::planLeftAtEnd = 0;
    const Autoplay::MatchResult sliced = Autoplay::playMatch(scenes::registerAllScenes, 31, options);
    EXPECT_EQ(Autoplay::describe(sliced, 1), Autoplay::describe(onWorker, 1));
    EXPECT_EQ(sliced.shots, onWorker.shots);
    EXPECT_EQ(sliced.piecesToSideTwo, onWorker.piecesToSideTwo);
    EXPECT_EQ(sliced.gameSeconds, onWorker.gameSeconds);
    // The half second never ends with play-outs left: the hold waited for them.
    EXPECT_EQ(OpponentAI::planLeftAtEnd, 0);
    const int computerShots = onWorker.shots - onWorker.sideOneShots;
    if (c.slice == 0) {
      // One play-out a frame, the held frames included: each plan was worked on in more frames
      // than the half second has, the game waiting for it.
      EXPECT_GE(OpponentAI::planSlices, 30 * computerShots);
      EXPECT_GT(OpponentAI::planHeldFrames, 0);
      EXPECT_EQ(OpponentAI::planMostInOneFrame, 1);
      // With no budget, all but each plan's first four frames were held (the first plays the
      // first play-out, the next three find the budget short).
      if (c.budget == 0) {
        EXPECT_GE(OpponentAI::planHeldFrames, OpponentAI::planSlices - 4 * computerShots);
      }
    } else if (c.slice >= 10) {
      // All of it in one frame, never held.
      EXPECT_GE(OpponentAI::planSlices, computerShots);
      EXPECT_LE(OpponentAI::planSlices, computerShots + 1);
      EXPECT_EQ(OpponentAI::planHeldFrames, 0);
    }
  }
  OpponentAI::planFrameBudgetSeconds = budgetWas;
  OpponentAI::planSliceSeconds = was;
}

TEST(PlannedOpponent, ALatePlanHoldsTheGameUntilItIsDoneAndLetsGoWithItsScene) {
  // One play-out a frame: a slow device. Its first plan holds the clock: no game time, no
  // physics, no waits go by while it finishes, and the computer shoots once it is done. A match
  // left while a plan holds the clock does not leave the next screen's clock held.
  const std::optional<double> was = OpponentAI::planSliceSeconds;
  OpponentAI::planSliceSeconds = 0.0;
  for (const bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "left mid-plan" : "played on");
    engine::Runtime runtime;
    scenes::registerAllScenes(runtime.scenes());
    runtime.prefs().setInt(profile::kDifficulty, 2);
    ASSERT_TRUE(runtime.scenes().loadNow("Game-c#"));
    engine::Scene& scene = *runtime.scenes().activeScene();
    scene.createObject(Autoplay::kObjectName).addComponent<Autoplay>();
    engine::HeadlessRunner runner(runtime);
    ASSERT_TRUE(runner.runUntil([&] { return runtime.clock.held(); }, 60 * 120));
    const double heldAt = runtime.clock.time();
    const int shots = OpponentAI::shotsFired;
    runner.runFrames(5);
    ASSERT_TRUE(runtime.clock.held());
    EXPECT_EQ(runtime.clock.time(), heldAt);
    EXPECT_EQ(runtime.clock.deltaTime(), 0.0f);
    if (leave) {
      ASSERT_TRUE(runtime.scenes().loadNow(scene::kMenu));
      runner.runFrame();
      EXPECT_FALSE(runtime.clock.held());
      runner.runFrame();
      EXPECT_GT(runtime.clock.time(), heldAt);
    } else {
      ASSERT_TRUE(runner.runUntil([&] { return !runtime.clock.held(); }, 200));
      EXPECT_EQ(OpponentAI::shotsFired, shots) << "no shot before the plan is done";
      ASSERT_TRUE(runner.runUntil([&] { return OpponentAI::shotsFired != shots; }, 60 * 8));
      EXPECT_GT(runtime.clock.time(), heldAt);
    }
  }
  OpponentAI::planSliceSeconds = was;
}

}  // namespace
