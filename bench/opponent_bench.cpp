// How well the computer's levels play, measured on the match scene "Game-c#" itself.
// Run by hand; it prints its tables with the targets beside them.
//
//   bench_opponent                       the board set: one shot per saved position, per player
//   bench_opponent --positions FILE      the saved positions (default bench/board_positions.txt)
//   bench_opponent --make-positions N FILE   writes N positions reached by random play
//   bench_opponent --head-to-head M      also M seeded matches per pairing, without a match clock
//   bench_opponent --frames [LEVEL]      frame times while the computer thinks (Hard unless named)
//   bench_opponent --hard-speed N        N headless Hard against Hard matches: times real time
//
// Board set: each position is set on the real board, the shooter takes one shot from the
// computer's baseline, and the pieces that drop are counted. "random" is a full-strength shot
// in a random direction towards the board from a random clear baseline point.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "match/global_game_manager.h"
#include "play/autoplay.h"
#include "play/board_copy.h"
#include "play/opponent_ai.h"
#include "play/player_move.h"
#include "play/shot_planner.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"

namespace {

// Depth given to the striker wherever this bench places it; set lays the pieces at z -0.5. Only x
// and y differ from one shot to the next.
constexpr float kStrikerZ = -0.18f;

// One position: where each of the 19 pieces lies, or that it is pocketed.
struct Position {
  // Parallel to onBoard and in the order of geetiyan, so index i means the same piece in each. The
  // coordinates of a pocketed piece carry no meaning (load stores 0, 0), so test onBoard first.
  std::vector<engine::Vec2> at;
  std::vector<bool> onBoard;
};

// A live match scene with the computer's own component switched off, so that the bench decides
// each shot. Callers use it in the order set, shoot, get. One Board is reused for many positions,
// which is why set has to rewrite everything a former shot may have changed.
struct Board {
  engine::Runtime runtime;
  // Constructed from runtime, so it must stay declared after it: members are built in declaration
  // order.
  engine::HeadlessRunner runner;

  Board() : runner(runtime) {
    // A static flag, cleared before the scene loads so that the scene starts without a clock.
    // Nothing in Board turns it on again.
    GlobalGameManager::matchClockEnabled = false;
    scenes::registerAllScenes(runtime.scenes());
    runtime.scenes().loadNow("Game-c#");
    // The component stays usable while disabled: boardSet still reads its side and calls
    // decideShot directly.
    ai().setEnabled(false);
    // Two game seconds pass before the first use; makePositions takes its rack from wherever the
    // pieces lie after this.
    runner.runSeconds(2.0);
  }
  engine::Scene& scene() { return *runtime.scenes().activeScene(); }
  GlobalGameManager& gm() {
    return *scene().findByNameIncludingInactive("GameController")->getComponent<GlobalGameManager>();
  }
  OpponentAI& ai() { return *scene().findByNameIncludingInactive("OpponentAI")->getComponent<OpponentAI>(); }
  engine::SceneObject& striker() { return *gm().Striker; }
  static engine::RigidBody& bodyOf(engine::SceneObject* o) { return *o->getComponent<engine::RigidBody>(); }
  // A piece needs both an active object and an enabled collider to count; with either one off it
  // is treated as pocketed.
  static bool inPlay(engine::SceneObject* p) {
    return p->activeInHierarchy() && p->getComponent<engine::Collider>()->enabled();
  }

  // Lays out a whole position, whatever the last shot left behind. pos needs an entry for every
  // piece in geetiyan, since both vectors are read by that index.
  void set(const Position& pos) {
    for (size_t i = 0; i < gm().geetiyan.size(); ++i) {
      engine::SceneObject* p = gm().geetiyan[i];
      if (!pos.onBoard[i]) {
        p->setActive(false);
        continue;
      }
      p->setActive(true);
      // Activating the object is not enough to bring a pocketed piece back: inPlay would still
      // reject it with its collider off. The tag, visibility and kinematic flag are put back for
      // the same reason, and the velocities so that it starts at rest.
      p->setTag("ball");
      p->getComponent<engine::Renderer>()->setShown(true);
      p->getComponent<engine::Collider>()->setEnabled(true);
      bodyOf(p).setIsKinematic(false);
      p->setPosition({pos.at[i].x, pos.at[i].y, -0.5f});
      p->setEulerAngles({0, 0, 0});
      bodyOf(p).setVelocity({0, 0, 0});
      bodyOf(p).setAngularVelocity(0);
    }
    // These are statics, so without clearing them the results of the previous shot would carry
    // over into this position.
    GlobalGameManager::goalHappened = false;
    GlobalGameManager::TotalPocketedPieces = 0;
    GlobalGameManager::QueenGeeti = 0;
    gm().OnShootButton();
    striker().setActive(true);
    striker().setPosition({0, PlayerMove::kSide2BaselineY, kStrikerZ});
    bodyOf(&striker()).setVelocity({0, 0, 0});
    bodyOf(&striker()).setAngularVelocity(0);
    gm().fillTimeBar(1);
    gm().fillTimeBar(2);
    GlobalGameManager::shootHappened = true;
    // The scene sees the new layout for one frame before a caller reads the board or shoots.
    runner.runFrame();
  }
  // Records pieces in geetiyan order, which lets shoot compare two snapshots index by index.
  Position get() {
    Position pos;
    for (engine::SceneObject* p : gm().geetiyan) {
      pos.at.push_back(p->position().xy());
      pos.onBoard.push_back(inPlay(p));
    }
    return pos;
  }
  // Anything slower than 0.01 units/s counts as at rest. Pocketed pieces are skipped, so leftover
  // velocity on one cannot keep a shot running.
  bool anyMoving() {
    if (bodyOf(&striker()).velocity().length() > 0.01f) return true;
    for (engine::SceneObject* p : gm().geetiyan)
      if (inPlay(p) && bodyOf(p).velocity().length() > 0.01f) return true;
    return false;
  }
  // One shot from (x, baseline) with `impulse`; the pieces that dropped, by index.
  std::vector<size_t> shoot(float x, engine::Vec2 impulse) {
    // Taken before the striker moves; a piece already pocketed here is never credited to this
    // shot.
    const Position before = get();
    striker().setPosition({x, PlayerMove::kSide2BaselineY, kStrikerZ});
    runner.runFrame();
    bodyOf(&striker()).addImpulse({impulse.x, impulse.y, 0});
    // Upper limit of 8 game seconds, for boards that do not come to rest. With frames of 1/60 s
    // that is about 480 frames.
    const int frames = static_cast<int>(8 / runner.frameSeconds());
    for (int i = 0; i < frames; ++i) {
      runner.runFrame();
      // Frames 0 to 3 are not tested, so the shot cannot be taken for finished before the impulse
      // has shown up as motion. The earliest exit is after the fifth frame.
      if (i > 3 && !anyMoving()) break;
    }
    std::vector<size_t> dropped;
    const Position after = get();
    for (size_t i = 0; i < before.onBoard.size(); ++i)
      if (before.onBoard[i] && !after.onBoard[i]) dropped.push_back(i);
    return dropped;
  }
  // Returns SIZE_MAX for an unknown id. That equals no index in a dropped list, so the searches in
  // boardSet simply find nothing.
  size_t indexOf(uint64_t objectId) {
    for (size_t i = 0; i < gm().geetiyan.size(); ++i)
      if (gm().geetiyan[i]->id() == objectId) return i;
    return SIZE_MAX;
  }
};

// True when no piece in play has its centre within 1 unit of (x, baseline). A piece 0.6 along and
// 0.7 away is at 0.92 and blocks the point; a pocketed one is ignored.
bool clearPoint(const Position& pos, float x) {
  for (size_t i = 0; i < pos.at.size(); ++i)
    if (pos.onBoard[i] && std::hypot(pos.at[i].x - x, pos.at[i].y - PlayerMove::kSide2BaselineY) < 1.0f)
      return false;
  return true;
}

// CPU time summed over all threads of the process, so work the planner hands to other threads is
// included and the figure can exceed the elapsed time.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Positions reached by play: random shots from random points of either baseline, at random
// strengths, from the rack on; a fresh rack when fewer than five pieces are left.
std::vector<Position> makePositions(int count, uint64_t seed) {
  Board b;
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<float> unit(0, 1);
  const Position rack = b.get();
  Position now = rack;
  std::vector<Position> out;
  int shots = 0;
  while (static_cast<int>(out.size()) < count) {
    b.set(now);
    float x = 0;
    // Up to 50 tries for a clear point. If none is found the last draw is used, so a crowded
    // baseline cannot hang the loop.
    for (int k = 0; k < 50; ++k) {
      x = PlayerMove::kMinX + (PlayerMove::kMaxX - PlayerMove::kMinX) * unit(rng);
      if (clearPoint(now, x)) break;
    }
    // The angle lies between pi and 2 pi, where the sine is negative, so the shot heads towards
    // lower y. A draw of 0.5 gives 1.5 pi, straight down the board.
    const float a = engine::kPi * (1 + unit(rng));  // towards the board from side 2's baseline
    // From 120 up to 285.
    const float strength = 120 + 165 * unit(rng);
    b.shoot(x, {std::cos(a) * strength, std::sin(a) * strength});
    now = b.get();
    // Counted from 1, so the test below leaves out shots 1, 13, 25 and so on. Those shots still
    // move the play on through now.
    ++shots;
    int left = 0;
    for (bool on : now.onBoard) left += on ? 1 : 0;
    // The break's first shot gives the rack itself too often: positions from the second on.
    if (shots % 12 != 1) out.push_back(now);
    // Comes after the push, so a position with fewer than five pieces can still be saved before
    // play returns to the rack.
    if (left < 5) now = rack;
  }
  return out;
}

// Writes the format load reads: two tokens per piece, in index order, with coordinates rounded to
// four decimals.
void save(const std::vector<Position>& positions, const std::string& path) {
  std::ofstream f(path);
  f << "# carrom board positions: one per line, 19 pieces as x y (or - - when pocketed)\n";
  char buf[32];
  for (const Position& p : positions) {
    for (size_t i = 0; i < p.at.size(); ++i) {
      // Two dashes, not one, keep the line in pairs, so the pieces after a pocketed one stay at
      // their own index.
      if (!p.onBoard[i]) f << "- - ";
      else {
        std::snprintf(buf, sizeof buf, "%.4f %.4f ", p.at[i].x, p.at[i].y);
        f << buf;
      }
    }
    f << "\n";
  }
}

// A file that cannot be opened gives no lines and so an empty vector, which main reports as an
// error.
std::vector<Position> load(const std::string& path) {
  std::vector<Position> out;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    Position p;
    std::string xs, ys;
    // Takes tokens two at a time. A lone token at the end of a line fails the second read and is
    // dropped.
    while (in >> xs >> ys) {
      if (xs == "-") {
        p.at.push_back({0, 0});
        p.onBoard.push_back(false);
      } else {
        // std::stof throws when a token does not start with a number.
        p.at.push_back({std::stof(xs), std::stof(ys)});
        p.onBoard.push_back(true);
      }
    }
    out.push_back(p);
  }
  return out;
}

// One player's totals over the set. aimedDropped is counted out of aimed, not out of shots,
// because a planned shot need not name a target. Figures a player never fills stay 0 and print as
// a dash.
struct Tally {
  const char* name;
  int shots = 0, pieces = 0, aimed = 0, aimedDropped = 0;
  double cpuTotal = 0, cpuMax = 0;
  int simulations = 0;
};

// Gives all four players the same positions. Every player's turn begins with set, so none of them
// sees the board another has left.
void boardSet(const std::vector<Position>& positions) {
  Board b;
  OpponentAI& ai = b.ai();
  const ShooterSide side = ai.side();
  // The fixed seed repeats the same draws in each run. The random and easy players share this
  // generator, so changing how many numbers one draws also shifts the other's starting points.
  std::mt19937_64 rng(20261223);
  std::uniform_real_distribution<float> unit(0, 1);
  engine::Random hand(7);
  Tally random{"random"}, easy{"easy"}, medium{"medium"}, hard{"hard"};
  for (const Position& pos : positions) {
    // Random: full strength, random direction towards the board, random clear point.
    {
      b.set(pos);
      float x = 0;
      for (int k = 0; k < 50; ++k) {
        x = side.minX + (side.maxX - side.minX) * unit(rng);
        if (clearPoint(pos, x)) break;
      }
      const float a = engine::kPi * (1 + unit(rng));
      // The direction has length 1, so every random shot carries exactly side.fullImpulse.
      random.pieces += static_cast<int>(b.shoot(x, {std::cos(a) * side.fullImpulse, std::sin(a) * side.fullImpulse}).size());
      ++random.shots;
    }
    // Easy: the original opponent's aim from a random home point.
    {
      b.set(pos);
      const float x = side.minX + (side.maxX - side.minX) * unit(rng);
      // decideShot is given no position, so the striker must already stand at x, with a frame run,
      // before it is asked. shoot then puts it at the same x.
      b.striker().setPosition({x, side.baselineY, kStrikerZ});
      b.runner.runFrame();
      engine::Vec3 impulse;
      ai.Striker = &b.striker();
      // When no shot is decided nothing is played, yet easy.shots still goes up below. Such a
      // position therefore counts as a shot with no pieces.
      if (ai.decideShot(impulse)) {
        // Read before shoot, whose frames could change ai.target.
        const engine::SceneObject* target = ai.target;
        const auto dropped = b.shoot(x, impulse.xy());
        easy.pieces += static_cast<int>(dropped.size());
        ++easy.aimed;
        const size_t t = b.indexOf(target->id());
        if (std::find(dropped.begin(), dropped.end(), t) != dropped.end()) ++easy.aimedDropped;
      }
      ++easy.shots;
    }
    for (Tally* tally : {&medium, &hard}) {
      const OpponentLevel level = tally == &medium ? OpponentLevel::Medium : OpponentLevel::Hard;
      b.set(pos);
      // Copied after set and before the clock is read, so the reported time covers the planning
      // alone.
      const BoardCopy copy = BoardCopy::fromScene(b.scene());
      const double t0 = processCpuMs();
      const PlannedShot plan = ShotPlanner::plan(copy, side, level);
      const double ms = processCpuMs() - t0;
      tally->cpuTotal += ms;
      tally->cpuMax = std::max(tally->cpuMax, ms);
      tally->simulations += plan.simulations;
      // The board gets the shot as played by hand, while the target and pocket checked below come
      // from the plan. The dropped percentage therefore measures planning and execution together.
      const PlannedShot played = OpponentAI::playedByHand(plan, side, level, hand);
      const auto dropped = b.shoot(played.x, {played.direction.x * played.impulse, played.direction.y * played.impulse});
      tally->pieces += static_cast<int>(dropped.size());
      ++tally->shots;
      // A negative target or pocket means the plan aimed no piece at a pocket; such shots count in
      // shots but not in aimed.
      if (plan.target >= 0 && plan.pocket >= 0) {
        ++tally->aimed;
        // plan.target is an index into copy.pieces, whereas dropped holds indices into geetiyan.
        // The object id links the two lists.
        const size_t t = b.indexOf(copy.pieces[static_cast<size_t>(plan.target)].objectId);
        if (std::find(dropped.begin(), dropped.end(), t) != dropped.end()) ++tally->aimedDropped;
      }
    }
  }
  // Stays 0 if the random player dropped nothing, and the ratio column then prints a dash instead
  // of dividing by zero.
  const double base = random.shots > 0 ? double(random.pieces) / random.shots : 0;
  std::printf("\nBoard set: %zu positions, one shot each from the computer's baseline\n\n", positions.size());
  std::printf("| %-7s | %-15s | %-9s | %-22s | %-22s | %-14s |\n", "player", "pieces per shot", "x random",
              "aimed piece dropped", "CPU per decision (ms)", "simulations");
  std::printf("|---------|-----------------|-----------|------------------------|------------------------|----------------|\n");
  for (const Tally* t : {&random, &easy, &medium, &hard}) {
    const double pps = t->shots > 0 ? double(t->pieces) / t->shots : 0;
    char aimed[48] = "-", cpu[48] = "-", sims[32] = "-";
    if (t->aimed > 0)
      std::snprintf(aimed, sizeof aimed, "%.0f%% (%d/%d)", 100.0 * t->aimedDropped / t->aimed, t->aimedDropped, t->aimed);
    if (t->cpuTotal > 0) std::snprintf(cpu, sizeof cpu, "mean %.1f, max %.1f", t->cpuTotal / t->shots, t->cpuMax);
    if (t->simulations > 0) std::snprintf(sims, sizeof sims, "%.1f per shot", double(t->simulations) / t->shots);
    // Pieces per shot and the ratio are cut to four characters, not rounded: 1.239 prints as 1.23.
    std::printf("| %-7s | %-15s | %-9s | %-22s | %-22s | %-14s |\n", t->name,
                (std::to_string(t->pieces) + "/" + std::to_string(t->shots) + " = " +
                 std::to_string(pps).substr(0, 4)).c_str(),
                base > 0 ? std::to_string(pps / base).substr(0, 4).c_str() : "-", aimed, cpu, sims);
  }
  std::printf("\nTargets: medium >= 2.5x random, hard >= 3.5x random, hard's aimed piece >= 70%%, hard <= 200 ms\n");
}

// Side 2 holds the stronger level in each pairing, so the stronger's share is worked out from side
// 2's wins. A new pairing must keep that order.
void headToHead(int matches) {
  struct Pairing {
    OpponentLevel one, two;  // side 1 (autoplay), side 2 (computer)
  };
  const Pairing pairings[] = {{OpponentLevel::Easy, OpponentLevel::Hard},
                              {OpponentLevel::Easy, OpponentLevel::Medium},
                              {OpponentLevel::Medium, OpponentLevel::Hard}};
  std::printf("\nHead to head: %d seeded matches per pairing, no match clock\n\n", matches);
  std::printf("| %-16s | %-12s | %-12s | %-5s | %-22s | %-24s | %-12s |\n", "side 1 v side 2", "side 1 wins",
              "side 2 wins", "draws", "stronger's share", "pieces per shot 1 / 2", "x real time");
  std::printf("|------------------|--------------|--------------|-------|------------------------|--------------------------|--------------|\n");
  for (const Pairing& p : pairings) {
    Autoplay::Options options;
    options.matchClock = false;
    options.checkEveryFrame = false;
    options.sideOneLevel = p.one;
    options.sideTwoLevel = p.two;
    int w1 = 0, w2 = 0, d = 0, pieces1 = 0, pieces2 = 0, shots1 = 0, shots2 = 0;
    double game = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < matches; ++i) {
      // Each pairing plays the same seeds, 1000 upwards, so the rows differ by level and not by
      // the choice of seeds.
      const Autoplay::MatchResult r = Autoplay::playMatch(scenes::registerAllScenes, 1000 + static_cast<uint64_t>(i), options);
      if (r.sideOneScore > r.sideTwoScore) ++w1;
      else if (r.sideTwoScore > r.sideOneScore) ++w2;
      else ++d;
      pieces1 += r.piecesToSideOne;
      pieces2 += r.piecesToSideTwo;
      shots1 += r.sideOneShots;
      // Side 2's shots are what remains of the match total.
      shots2 += r.shots - r.sideOneShots;
      game += r.gameSeconds;
    }
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int decided = w1 + w2;
    char label[40], share[40], pps[40];
    std::snprintf(label, sizeof label, "%s v %s", opponent_level::name(p.one), opponent_level::name(p.two));
    // Draws are left out of the share: 2 wins, 6 losses and 2 draws for side 1 print as 75.0% of 8
    // decided.
    std::snprintf(share, sizeof share, "%.1f%% of %d decided", decided > 0 ? 100.0 * w2 / decided : 0.0, decided);
    std::snprintf(pps, sizeof pps, "%.2f / %.2f", shots1 ? double(pieces1) / shots1 : 0.0,
                  shots2 ? double(pieces2) / shots2 : 0.0);
    std::printf("| %-16s | %-12d | %-12d | %-5d | %-22s | %-24s | %-12.0f |\n", label, w1, w2, d, share, pps,
                real > 0 ? game / real : 0.0);
    // Shows each row as soon as its pairing ends, since the matches can take long.
    std::fflush(stdout);
  }
  std::printf("\nTargets: hard beats easy >= 90%%, medium beats easy >= 70%%, hard beats medium >= 65%% of decided\n");
}

// Hard against Hard at the real frame rate: the longest frame of the main thread while a plan is
// being made on the worker.
void frameTimes(OpponentLevel level) {
  engine::Runtime runtime;
  scenes::registerAllScenes(runtime.scenes());
  GlobalGameManager::matchClockEnabled = false;
  // Stored before the scene loads, so the level is already in the preferences when the match
  // starts.
  runtime.prefs().setInt(profile::kDifficulty, static_cast<int>(level));
  runtime.scenes().loadNow("Game-c#");
  engine::Scene& scene = *runtime.scenes().activeScene();
  // Plays side 1 inside the same scene, so turns keep passing to the computer.
  Autoplay& hand = scene.createObject(Autoplay::kObjectName).addComponent<Autoplay>();
  hand.level = OpponentLevel::Easy;
  engine::HeadlessRunner runner(runtime);
  double worst = 0, total = 0;
  int frames = 0, over = 0;
  // The counter is static, so only the difference from this value belongs to this run.
  const int shotsBefore = OpponentAI::shotsFired;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  // Stops after four computer shots, or after 90 real seconds if they do not come.
  while (std::chrono::steady_clock::now() < end && OpponentAI::shotsFired - shotsBefore < 4) {
    const auto t0 = std::chrono::steady_clock::now();
    runner.runFrame();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Thinking: from the turn noticed until the shot is given.
    if (GlobalGameManager::opponentsTurn && !OpponentAI::opponentCanShoot && !GlobalGameManager::shootHappened) {
      // The flags are tested after the frame has run, so a frame is filed under the state it ended
      // in.
      worst = std::max(worst, ms);
      total += ms;
      ++frames;
      over += ms > 4 ? 1 : 0;
    }
    // Paces the loop at 60 frames a second, so a plan on the worker gets as much real time per
    // frame as in play. A frame that overran returns at once, and the next is timed from its own
    // start.
    std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
  }
  std::printf("\nFrames while the computer (%s) thinks, at 60 frames/s: %d frames, %d computer shots, mean %.2f ms, "
              "longest %.2f ms, %d over 4 ms (target: none over 4 ms)\n",
              opponent_level::name(level), frames, OpponentAI::shotsFired - shotsBefore, frames ? total / frames : 0.0,
              worst, over);
}

// Whole headless matches of Hard against Hard with the 3-minute clock: game time over real time.
void hardSpeed(int matches) {
  // Only the levels and the per-frame checks are set here; all else keeps the defaults of Options.
  Autoplay::Options options;
  options.sideOneLevel = OpponentLevel::Hard;
  options.sideTwoLevel = OpponentLevel::Hard;
  options.checkEveryFrame = false;
  double game = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < matches; ++i)
    game += Autoplay::playMatch(scenes::registerAllScenes, 3000 + static_cast<uint64_t>(i), options).gameSeconds;
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // For example, 20 matches of 180 game seconds finished in 18 s give 3600 / 18 = 200x.
  std::printf("\nHard against Hard, %d headless 3-minute matches: %.0f game s in %.1f s, %.0fx real time "
              "(target: at least 200x)\n", matches, game, real, game / real);
}

}  // namespace

// --hard-speed and --make-positions run the moment they are parsed and end the program, so
// arguments after them are never read. --frames waits until parsing is done and then replaces the
// board set and the head to head.
int main(int argc, char** argv) {
  std::string positionsFile = std::string(CARROM_BENCH_DIR) + "/board_positions.txt";
  int headMatches = 0;
  bool frames = false;
  OpponentLevel framesLevel = OpponentLevel::Hard;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option whose value is missing fails this test and falls through to the usage message,
    // with exit code 2.
    if (a == "--positions" && i + 1 < argc) positionsFile = argv[++i];
    else if (a == "--head-to-head" && i + 1 < argc) headMatches = std::atoi(argv[++i]);
    else if (a == "--frames") {
      frames = true;
      // The next argument is consumed only if it parses as a level; otherwise it is left for the
      // loop to handle as an option of its own.
      if (i + 1 < argc && opponent_level::parse(argv[i + 1])) framesLevel = *opponent_level::parse(argv[++i]);
    }
    else if (a == "--hard-speed" && i + 1 < argc) {
      hardSpeed(std::atoi(argv[++i]));
      return 0;
    }
    else if (a == "--make-positions" && i + 2 < argc) {
      const int n = std::atoi(argv[++i]);
      const std::string path = argv[++i];
      // The seed is fixed, so repeated runs draw the same shots.
      save(makePositions(n, 14), path);
      std::printf("wrote %d positions to %s\n", n, path.c_str());
      return 0;
    } else {
      std::fprintf(stderr, "usage: bench_opponent [--positions FILE] [--head-to-head M] [--frames] "
                           "[--make-positions N FILE]\n");
      return 2;
    }
  }
  if (frames) {
    frameTimes(framesLevel);
    return 0;
  }
  const std::vector<Position> positions = load(positionsFile);
  if (positions.empty()) {
    std::fprintf(stderr, "no positions in %s\n", positionsFile.c_str());
    return 1;
  }
  boardSet(positions);
  if (headMatches > 0) headToHead(headMatches);
  return 0;
}
