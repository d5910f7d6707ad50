// What the match is like to play: side 1 played through the real controls by models of people
// (PlayerModel) or by a level's planner, side 2 by the computer at each level, in seeded
// headless 3-minute matches of the shipped match scene. Run by hand; it prints one table row
// per pairing: side 1's wins, draws, pieces per shot of each side, shots per match and how the
// match's time went (something moving, a pocketing's banner, the board waiting), and the
// waiting per shot split by what it waits for (after a shot until the turn passes, side 1 to
// shoot, side 2 to shoot).
//
//   bench_player_model                   every pairing, 200 matches each
//   bench_player_model --matches N       N matches per pairing (seeds 1..N)
//   bench_player_model --jobs J          J worker processes (1 to 6, default 6)
//   bench_player_model --only A:B,...    only these pairings (side 1 model or level : level)
//   bench_player_model --quick-turns     with the saved "QuickTurns" = 1
//   bench_player_model --feel            only the break and the pocket's catch
//   bench_player_model --soft-break      side 1 leaves the break: its first shot is the softest,
//                                        away from the rack (what breaking costs or earns)
//
// Each worker is a process of its own (the match state is the process's), whose planner runs on
// its calling thread only, so the run keeps to J busy threads but for the computer's thinking
// thread, which runs while its frame loop waits.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "match/global_game_manager.h"
#include "play/autoplay.h"
#include "play/opponent_ai.h"
#include "play/player_controller.h"
#include "play/player_model.h"
#include "play/shot_planner.h"
#include "scenes/scene_registry.h"

namespace {

struct Pairing {
  std::string sideOne;  // a model's name or a level's
  OpponentLevel sideTwo;
};

std::vector<Pairing> allPairings() {
  std::vector<Pairing> out;
  for (const char* m : {"beginner", "casual", "good", "perfect", "random", "casual-full"})
    for (OpponentLevel l : {OpponentLevel::Easy, OpponentLevel::Medium, OpponentLevel::Hard}) out.push_back({m, l});
  using L = OpponentLevel;
  for (auto [a, b] : {std::pair{L::Medium, L::Easy}, {L::Easy, L::Medium}, {L::Hard, L::Medium}, {L::Medium, L::Hard},
                      {L::Easy, L::Easy}, {L::Medium, L::Medium}, {L::Hard, L::Hard}})
    out.push_back({opponent_level::name(a), b});
  return out;
}

// One match's figures, as a worker writes them.
struct Record {
  int pairing;
  int sideOne, sideTwo;  // scores
  int pieces1, shots1, pieces2, shots2;
  double moving, banner, waiting, seconds;
  double settleWait, sideOneWait, sideTwoWait;
  int byClock;
  int problem;
};

bool softBreak = false;

Autoplay::Options optionsFor(const Pairing& p, bool quick) {
  Autoplay::Options o;
  o.gameTime = 0;
  o.matchClock = true;
  o.checkEveryFrame = false;
  o.quickTurns = quick;
  o.softBreak = softBreak;
  o.sideTwoLevel = p.sideTwo;
  if (std::optional<OpponentLevel> level = opponent_level::parse(p.sideOne)) o.sideOneLevel = *level;
  else o.sideOneModel = PlayerModel::named(p.sideOne);
  return o;
}

void runWorker(const std::vector<Pairing>& pairings, int matches, int job, int jobs, bool quick, std::FILE* out) {
  ShotPlanner::threadLimit = 1;
  const int total = static_cast<int>(pairings.size()) * matches;
  for (int j = job; j < total; j += jobs) {
    const int cell = j % static_cast<int>(pairings.size());
    const int match = j / static_cast<int>(pairings.size());
    const Autoplay::MatchResult r = Autoplay::playMatch(
        [](engine::SceneManager& s) { scenes::registerAllScenes(s); }, static_cast<uint64_t>(match + 1),
        optionsFor(pairings[static_cast<size_t>(cell)], quick));
    const Record rec{cell, r.sideOneScore, r.sideTwoScore, r.piecesToSideOne, r.sideOneShots, r.piecesToSideTwo,
                     r.shots - r.sideOneShots, r.movingSeconds, r.bannerSeconds, r.waitingSeconds, r.gameSeconds,
                     r.settleWaitSeconds, r.sideOneWaitSeconds, r.sideTwoWaitSeconds,
                     r.endedBy == "clock" ? 1 : 0, r.firstProblem.empty() ? 0 : 1};
    std::fwrite(&rec, sizeof rec, 1, out);
    std::fflush(out);
  }
}

void matchTable(const std::vector<Pairing>& pairings, int matches, int jobs, bool quick) {
  std::vector<std::FILE*> files;
  std::vector<pid_t> workers;
  for (int k = 0; k < jobs; ++k) {
    std::FILE* f = std::tmpfile();
    files.push_back(f);
    const pid_t pid = fork();
    if (pid == 0) {
      runWorker(pairings, matches, k, jobs, quick, f);
      std::fclose(f);
      _exit(0);
    }
    workers.push_back(pid);
  }
  for (pid_t pid : workers) waitpid(pid, nullptr, 0);

  struct Sum {
    int n = 0, wins = 0, losses = 0, draws = 0, pieces1 = 0, shots1 = 0, pieces2 = 0, shots2 = 0, byClock = 0,
        problems = 0;
    double moving = 0, banner = 0, waiting = 0, seconds = 0, settleWait = 0, sideOneWait = 0, sideTwoWait = 0;
  };
  std::vector<Sum> sums(pairings.size());
  for (std::FILE* f : files) {
    std::rewind(f);
    Record r{};
    while (std::fread(&r, sizeof r, 1, f) == 1) {
      Sum& s = sums[static_cast<size_t>(r.pairing)];
      ++s.n;
      s.wins += r.sideOne > r.sideTwo;
      s.losses += r.sideOne < r.sideTwo;
      s.draws += r.sideOne == r.sideTwo;
      s.pieces1 += r.pieces1, s.shots1 += r.shots1, s.pieces2 += r.pieces2, s.shots2 += r.shots2;
      s.moving += r.moving, s.banner += r.banner, s.waiting += r.waiting, s.seconds += r.seconds;
      s.settleWait += r.settleWait, s.sideOneWait += r.sideOneWait, s.sideTwoWait += r.sideTwoWait;
      s.byClock += r.byClock, s.problems += r.problem;
    }
    std::fclose(f);
  }
  std::printf("%s turns, %d seeded 3-minute matches per row%s\n\n", quick ? "quick" : "full-length", matches,
              softBreak ? ", side 1 leaving the break" : "");
  std::printf("| side 1 | side 2 | side 1 wins | side 2 wins | draws | pieces/shot 1 | pieces/shot 2 | shots/match 1 "
              "| shots/match 2 | moving | banners | waiting | by clock | waiting: after a shot / side 1 / side 2, s a shot |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (size_t i = 0; i < pairings.size(); ++i) {
    const Sum& s = sums[i];
    const double n = std::max(1, s.n), t = std::max(1e-9, s.seconds);
    const double shots = std::max(1, s.shots1 + s.shots2);
    std::printf("| %s | %s | %.1f%% | %.1f%% | %.1f%% | %.3f | %.3f | %.1f | %.1f | %.0f%% | %.0f%% | %.0f%% | %.0f%% | "
                "%.2f / %.2f / %.2f |%s\n",
                pairings[i].sideOne.c_str(), opponent_level::name(pairings[i].sideTwo), 100.0 * s.wins / n,
                100.0 * s.losses / n, 100.0 * s.draws / n, s.shots1 ? double(s.pieces1) / s.shots1 : 0.0,
                s.shots2 ? double(s.pieces2) / s.shots2 : 0.0, s.shots1 / n, s.shots2 / n, 100 * s.moving / t,
                100 * s.banner / t, 100 * s.waiting / t, 100.0 * s.byClock / n, s.settleWait / shots,
                s.sideOneWait / shots, s.sideTwoWait / shots,
                s.problems ? (" " + std::to_string(s.problems) + " with a problem").c_str() : "");
  }
}

// ---- The break and the pocket's catch, on the match scene -------------------------------------

constexpr float kBaselineY = -5.25f;
constexpr float kBaselineHalf = 4.82f;
constexpr float kStrikerZ = -0.18f;
constexpr float kMetresPerUnit = 0.0383f;

struct Board {
  engine::Runtime runtime;
  engine::HeadlessRunner runner{runtime};
  std::vector<engine::Vec3> rack;
  Board() {
    GlobalGameManager::matchClockEnabled = false;
    scenes::registerAllScenes(runtime.scenes());
    runtime.scenes().loadNow("Game-c#");
    runtime.scenes().activeScene()->findByNameIncludingInactive("OpponentAI")->getComponent<OpponentAI>()->setEnabled(
        false);
    runner.runSeconds(2.0);
    for (engine::SceneObject* p : gm().geetiyan) rack.push_back(p->position());
  }
  engine::Scene& scene() { return *runtime.scenes().activeScene(); }
  GlobalGameManager& gm() {
    return *scene().findByNameIncludingInactive("GameController")->getComponent<GlobalGameManager>();
  }
  static engine::RigidBody& bodyOf(engine::SceneObject* o) { return *o->getComponent<engine::RigidBody>(); }
  static bool inPlay(engine::SceneObject* p) {
    return p->activeInHierarchy() && p->getComponent<engine::Collider>()->enabled();
  }
  void restore(engine::SceneObject* p, engine::Vec3 at) {
    p->setActive(true);
    p->setTag("ball");
    p->getComponent<engine::Renderer>()->setShown(true);
    p->getComponent<engine::Collider>()->setEnabled(true);
    bodyOf(p).setIsKinematic(false);
    p->setPosition(at);
    p->setEulerAngles({0, 0, 0});
    bodyOf(p).setVelocity({0, 0, 0});
    bodyOf(p).setAngularVelocity(0);
  }
  void reRack() {
    for (size_t i = 0; i < rack.size(); ++i) {
      gm().geetiyan[i]->setActive(false);
      restore(gm().geetiyan[i], rack[i]);
    }
    runner.runFrame();
  }
  void placeStriker(engine::Vec3 at) {
    GlobalGameManager::goalHappened = false;
    gm().OnShootButton();
    gm().Striker->setActive(true);
    gm().Striker->setPosition(at);
    bodyOf(gm().Striker).setVelocity({0, 0, 0});
    bodyOf(gm().Striker).setAngularVelocity(0);
    gm().fillTimeBar(1);
    gm().fillTimeBar(2);
    GlobalGameManager::shootHappened = true;
    runner.runFrame();
  }
  bool anyMoving() {
    if (bodyOf(gm().Striker).velocity().length() > 0.01f) return true;
    for (engine::SceneObject* p : gm().geetiyan)
      if (inPlay(p) && bodyOf(p).velocity().length() > 0.01f) return true;
    return false;
  }
  void settle() {
    for (int i = 0; i < 600 && anyMoving(); ++i) runner.runFrame();
  }
};

void breakAndPocket() {
  Board b;
  // The break: the player's full force from a random point of the baseline at the centre spot.
  const float fullImpulse = 258.0f;
  std::uniform_real_distribution<float> xs(-kBaselineHalf, kBaselineHalf);
  int pocketed = 0, nothing = 0;
  double moved = 0;
  int movedCount = 0;
  for (int i = 0; i < 200; ++i) {
    std::mt19937 one(static_cast<unsigned>(1000 + i));
    b.reRack();
    b.placeStriker({xs(one), kBaselineY, kStrikerZ});
    const engine::Vec3 aim = engine::normalized(engine::Vec3{0, 1.195f, 0} - b.gm().Striker->position());
    Board::bodyOf(b.gm().Striker).addImpulse({aim.x * fullImpulse, aim.y * fullImpulse, 0});
    b.settle();
    b.runner.runFrames(2);
    int down = 0;
    for (size_t k = 0; k < b.rack.size(); ++k) {
      engine::SceneObject* p = b.gm().geetiyan[k];
      if (!Board::inPlay(p)) {
        ++down;
        continue;
      }
      moved += engine::distance(p->position(), b.rack[k]);
      ++movedCount;
    }
    pocketed += down;
    nothing += down == 0;
  }
  std::printf("| the break, 200 seeded | %.2f pieces (%d of 200 pocket nothing), pieces on the board moved %.1f cm | "
              "0.4-1.0 pieces, >= 15 cm |\n",
              pocketed / 200.0, nothing, 100 * kMetresPerUnit * moved / std::max(1, movedCount));

  // The pocket: a man sent at the bottom-left pocket from 5 units, off its centre line by an
  // angle, at speeds up to 3 m/s.
  engine::SceneObject* pocket = b.scene().findByName("LeftBottom");
  const engine::Vec3 c = pocket->position();
  const engine::Vec3 inward = engine::normalized(engine::Vec3{1, 1, 0});
  const engine::Vec3 side{-inward.y, inward.x, 0};
  std::printf("\n| aim off the centre line | 0.5 | 1.0 | 1.5 | 2.0 | 2.5 | 3.0 m/s |\n|---|---|---|---|---|---|---|\n");
  for (float off : {0.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 10.0f}) {
    std::string rowText = "| " + std::to_string(static_cast<int>(off)) + " deg |";
    for (float mps : {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}) {
      for (engine::SceneObject* p : b.gm().geetiyan) p->setActive(false);
      engine::SceneObject* man = b.gm().geetiyan[2];
      const float e = off * engine::kDegToRad;
      // From 5 units out on the pocket's centre line, aimed off that line by the angle.
      const engine::Vec3 towards = -inward * std::cos(e) + side * std::sin(e);
      const engine::Vec3 start = c + inward * 5.0f;
      b.restore(man, {start.x, start.y, -0.5f});
      b.runner.runFrame();
      Board::bodyOf(man).setVelocity(towards * (mps / kMetresPerUnit));
      GlobalGameManager::goalHappened = false;
      float nearest = 1e9f;
      for (int i = 0; i < 300 && Board::inPlay(man) && Board::bodyOf(man).velocity().length() > 0.01f; ++i) {
        b.runner.runFrame();
        nearest = std::min(nearest, engine::distance(man->position(), c));
      }
      // D dropped; r rattled out (it reached the hole); s stopped short of it.
      rowText += !Board::inPlay(man) ? " D |" : nearest < 1.0f ? " r |" : " s |";
      b.runner.runSeconds(7);
    }
    std::printf("%s\n", rowText.c_str());
  }
  std::printf("(D dropped, r rattled out, s stopped short; target: D within 5 deg at every speed, r beyond the geometric limit)\n");
}

}  // namespace

int main(int argc, char** argv) {
  int matches = 200, jobs = 6;
  bool quick = false, feelOnly = false;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--matches" && i + 1 < argc) matches = std::atoi(argv[++i]);
    else if (a == "--jobs" && i + 1 < argc) jobs = std::clamp(std::atoi(argv[++i]), 1, 6);
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else if (a == "--quick-turns") quick = true;
    else if (a == "--feel") feelOnly = true;
    else if (a == "--soft-break") softBreak = true;
  }
  breakAndPocket();
  std::fflush(stdout);
  if (feelOnly) return 0;
  std::vector<Pairing> pairings;
  if (only.empty()) {
    pairings = allPairings();
  } else {
    size_t at = 0;
    while (at <= only.size()) {
      const size_t comma = std::min(only.find(',', at), only.size());
      const std::string item = only.substr(at, comma - at);
      const size_t colon = item.find(':');
      const std::optional<OpponentLevel> two =
          colon == std::string::npos ? std::nullopt : opponent_level::parse(item.substr(colon + 1));
      const std::string one = item.substr(0, colon);
      if (!two || (!PlayerModel::named(one) && !opponent_level::parse(one))) {
        std::fprintf(stderr, "unknown pairing '%s' (side 1 model or level : level)\n", item.c_str());
        return 2;
      }
      pairings.push_back({one, *two});
      at = comma + 1;
    }
  }
  std::printf("\n");
  matchTable(pairings, matches, jobs, quick);
  return 0;
}

