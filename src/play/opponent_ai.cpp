#include "play/opponent_ai.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <string>

#include "engine/core/background.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "frontend/tags.h"
#include "frontend/teams_manager.h"
#include "match/classic_referee.h"
#include "match/global_game_manager.h"
#include "play/board_copy.h"
#include "play/opponent_unit_controller.h"
#include "play/plane_math.h"
#include "play/player_controller.h"
#include "play/player_move.h"
#include "profile/profile_keys.h"

thread_local std::vector<engine::SceneObject*> OpponentAI::myTeam;
thread_local bool OpponentAI::opponentCanShoot = true;
thread_local int OpponentAI::shotsFired = 0;
thread_local int OpponentAI::planSlices = 0;
thread_local int OpponentAI::planHeldFrames = 0;
thread_local int OpponentAI::planMostInOneFrame = 0;
thread_local int OpponentAI::planLeftAtEnd = 0;
std::optional<OpponentLevel> OpponentAI::levelOverride;
double OpponentAI::planFrameBudgetSeconds = 0.040;
std::optional<double> OpponentAI::planSliceSeconds =
    engine::kHasThreads ? std::nullopt : std::optional<double>(OpponentAI::kBrowserPlanSlice);

void OpponentAI::awake() {
  engine::Scene& s = scene();
  gameController = s.findWithTag(tag::kGameController);
  target = s.findWithTag(tag::kBall);
  PlayerBasketCenter = s.findWithTag(tag::kPlayerBasketCenter);
  isReadyToShoot = false;
  opponentCanShoot = true;
  myTeam = s.findAllWithTag(tag::kPlayer);
  level = levelOverride.value_or(opponent_level::forMatch(prefs()));
  const int flag = prefs().getInt(profile::kOpponentFlag, 0);
  const bool known = flag >= 0 && flag < static_cast<int>(availableFlags.size());
  const engine::TextureId texture = known ? availableFlags[static_cast<size_t>(flag)] : neutralFlag;
  int i = 1;
  for (engine::SceneObject* unit : myTeam) {
    unit->setName("Opponent-Player-" + std::to_string(i));
    if (auto* companion = unit->getComponent<OpponentUnitController>()) companion->unitIndex = i;
    if (auto* r = unit->getComponent<engine::Renderer>()) r->texture = texture;
    ++i;
  }
}

void OpponentAI::update() {
  target = scene().findWithTag(tag::kBall);
  // With nothing to aim at the computer waits; its shot clock hands the turn on.
  // A piece still dropping from the last shot is waited out first (its banner, its points).
  if (GlobalGameManager::opponentsTurn && opponentCanShoot && !GlobalGameManager::goalHappened && target != nullptr) {
    opponentCanShoot = false;
    startTask(level == OpponentLevel::Easy ? shoot() : plannedShot());
  }
}

engine::Task OpponentAI::shoot() {
  co_await engine::WaitSeconds{kThinkSeconds};
  // The turn may have changed during the second of thought, or a shot is already rolling: one
  // shot a turn, never onto a striker that is already moving.
  if (!GlobalGameManager::opponentsTurn || GlobalGameManager::shootHappened) co_return;
  // A piece still rolling from the last shot dropped meanwhile: think again once its pocketing
  // is over (the turn goes on, or the pocketing begins a new one).
  if (GlobalGameManager::goalHappened) {
    opponentCanShoot = true;
    co_return;
  }
  takeShot();
}

engine::SceneObject* OpponentAI::chooseShooter(const std::vector<engine::SceneObject*>& team,
                                               engine::SceneObject* fallback, engine::Vec3 T) {
  engine::SceneObject* best = nullptr;
  float bestDistance = 1000;
  for (engine::SceneObject* unit : team) {
    if (unit == nullptr) continue;
    const engine::Vec3 p = unit->position();
    if (!(p.x > T.x + kCandidateMargin)) continue;
    const float d = engine::distance(p, T);
    if (d <= bestDistance) {
      bestDistance = d;
      best = unit;
    }
  }
  return best != nullptr ? best : fallback;
}

float OpponentAI::aimOffset(float a, float h) {
  if (a <= 0.5f) return 0;
  if (a <= 1) return h / 2.5f;
  if (a <= 2) return h * 0.5f;
  if (a <= 3) return h / 1.6f;
  return h / 1.25f;
}

engine::Vec3 OpponentAI::aimDirection(engine::Vec3 S, engine::Vec3 T, engine::Vec3 C, float h) {
  const float g = engine::angleBetweenDeg(C - S, T - S);
  const float F = S.y - T.y;
  const float a = std::fabs(F);
  if (g <= kStraightAngle || a <= 0.5f) return T - S;
  const float o = aimOffset(a, h);
  const engine::Vec3 aim = F > 0 ? T - engine::Vec3{0, o, 0} : T + engine::Vec3{0, o, 0};
  return aim - S;
}

engine::Vec3 OpponentAI::shotImpulse(engine::Vec3 direction, float shootPower, float shotPower) {
  return engine::normalized(direction) * shootPower * playerController::powerFactor(shotPower);
}

bool OpponentAI::decideShot(engine::Vec3& impulse) {
  // The piece may have dropped during the wait: aim at whatever is on the board now.
  target = GlobalGameManager::ruleSet == RuleSet::Classic
               ? ClassicReferee::straightShotTarget(scene(), MatchSide::Two, Striker != nullptr ? Striker->position() : engine::Vec3{})
               : scene().findWithTag(tag::kBall);
  if (target == nullptr) return false;
  const engine::Vec3 T = target->position();
  bestShooter = chooseShooter(myTeam, Striker, T);
  if (bestShooter == nullptr) return false;
  const engine::Vec3 S = bestShooter->position();
  const engine::Vec3 C = PlayerBasketCenter != nullptr ? PlayerBasketCenter->position() : S;
  directionToTarget = aimDirection(S, T, C, bestShooter->localScale().z);
  const float P = TeamsManager::getTeamSettings(prefs().getInt(profile::kPlayer2Flag, 0)).x;
  impulse = shotImpulse(directionToTarget, shootPower, P);
  return true;
}

bool OpponentAI::takeShot() {
  engine::Vec3 impulse;
  if (!decideShot(impulse)) return false;
  if (auto* body = bestShooter->getComponent<engine::RigidBody>()) body->addImpulse(impulse);
  ++shotsFired;

  isReadyToShoot = false;
  startTask(visualDebug());
  if (gameController != nullptr)
    if (auto* manager = gameController->getComponent<GlobalGameManager>())
      startTask(manager->managePostShoot(tag::kOpponent));
  return true;
}

engine::Task OpponentAI::visualDebug() {
  const engine::Color green = engine::Color::rgb(0, 255, 0);
  const engine::Color grey = engine::Color::rgb(128, 128, 128);
  const engine::Color red = engine::Color::rgb(255, 0, 0);
  const engine::Color yellow = engine::Color::rgb(255, 235, 4);
  const engine::Color cyan = engine::Color::rgb(0, 255, 255);
  double left = GlobalGameManager::timeStepToAdvanceRound;
  while (!isReadyToShoot && left > 0 && bestShooter != nullptr && target != nullptr) {
    const engine::Vec3 S = bestShooter->position();
    const engine::Vec3 T = target->position();
    const engine::Vec3 C = PlayerBasketCenter != nullptr ? PlayerBasketCenter->position() : S;
    const float hT = target->localScale().z / 2;
    const float hS = bestShooter->localScale().z / 2;
    debugLines = {{S, T, green},
                  {T, T * 2 - S, grey},
                  {S, T + engine::Vec3{0, hT, 0}, red},
                  {S, T - engine::Vec3{0, hT, 0}, red},
                  {S, T + engine::Vec3{0, hS, 0}, yellow},
                  {S, T - engine::Vec3{0, hS, 0}, yellow},
                  {S, C, cyan},
                  {T, C, green}};
    left -= clock().deltaTime();
    co_await engine::NextFrame{};
  }
  debugLines.clear();
  isReadyToShoot = true;
}

// ---- The planning levels ----------------------------------------------------------------------

ShooterSide OpponentAI::side() const {
  ShooterSide side;
  side.baselineY = PlayerMove::kSide2BaselineY;
  side.minX = PlayerMove::kMinX;
  side.maxX = PlayerMove::kMaxX;
  const float P = TeamsManager::getTeamSettings(prefs().getInt(profile::kPlayer2Flag, 0)).x;
  side.fullImpulse = shootPower * playerController::powerFactor(P);
  side.leastImpulse = side.fullImpulse * 0.25f;
  return side;
}

PlannedShot OpponentAI::playedByHand(const PlannedShot& plan, const ShooterSide& side, OpponentLevel level,
                                     engine::Random& rng) {
  const float aim = plane::standardNormal(rng);
  const float strength = plane::standardNormal(rng);
  return ShotPlanner::withNoise(plan, side, level, aim, strength);
}

namespace {

// Holds the game's clock while it lives; released however the plan's task ends (done, or
// destroyed with its scene while waiting).
class ClockHold {
 public:
  explicit ClockHold(engine::Clock& clock) : clock_(clock) { clock_.hold(); }
  ~ClockHold() { clock_.release(); }
  ClockHold(const ClockHold&) = delete;
  ClockHold& operator=(const ClockHold&) = delete;

 private:
  engine::Clock& clock_;
};

}  // namespace

engine::Task OpponentAI::planInSlices(std::shared_ptr<ShotPlanJob> job, double sliceSeconds, double halfSecondEnds,
                                      std::shared_ptr<SlicedPlan> report) {
  std::optional<ClockHold> hold;
  double lastSlice = 0;  // steady-clock seconds of this task's work in the last frame
  constexpr int kShortFramesToHold = 3;
  int shortFrames = 0;  // frames running whose budget was short of the plan's pace
  while (!job->done()) {
    co_await engine::NextFrame{};
    const bool held = clock().held();
    // What a frame costs without this plan: the last frame's real length (its work, the
    // browser's own work on it such as compositing, and any wait for the display) less the
    // plan's share of it. The plan takes what the budget leaves of that.
    const double frameOwn = std::max(0.0, static_cast<double>(clock().unscaledDeltaTime()) - lastSlice);
    const double budget = std::max(sliceSeconds, planFrameBudgetSeconds - frameOwn);
    double slice = budget;
    if (!held && job->played() > 0) {
      // Spread what is left over the frames left before the hold would begin, at this frame's
      // length: a device that can finish in time does so in even pieces. (Only how much is done
      // per frame follows time; the plan's order of work is fixed, so its shot is not.)
      const double frame = std::max(1e-3, static_cast<double>(clock().deltaTime()));
      const double framesLeft = std::max(1.0, (halfSecondEnds - kPlanHoldAhead - clock().time()) / frame);
      const double needed = job->secondsWorked() / job->played() * job->left() / framesLeft;
      slice = std::clamp(needed, sliceSeconds, budget);
      // The rest has not fitted at this budget for a few frames running (one long frame, such
      // as the turn's first, is not enough): the game waits for it from the next frame on,
      // rather than frames that move and draw each taking the plan's share on top.
      shortFrames = needed > budget ? shortFrames + 1 : 0;
      if (shortFrames >= kShortFramesToHold && !hold) {
        report->leftAtHold = job->left();
        hold.emplace(clock());
      }
    }
    const int before = job->played();
    const auto begun = std::chrono::steady_clock::now();
    if (sliceSeconds <= 0) job->advance(1);
    else job->advanceFor(slice);
    lastSlice = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    planMostInOneFrame = std::max(planMostInOneFrame, job->played() - before);
    ++planSlices;
    ++report->frames;
    if (held) {
      ++planHeldFrames;
      ++report->heldFrames;
    }
    // Not done this close to the half second's end: the game waits for the plan from the next
    // frame on, rather than the half second ending first and its last frame doing the rest.
    if (!job->done() && !hold && halfSecondEnds - clock().time() <= kPlanHoldAhead) {
      report->leftAtHold = job->left();
      hold.emplace(clock());
    }
  }
}

engine::Task OpponentAI::plannedShot() {
  // The board as it stands when the turn is noticed, copied into plain values: the worker reads
  // only its copy, so the match goes on untouched while it thinks.
  const ShooterSide shooter = side();
  const OpponentLevel thinking = level;
  PlannedShot chosen;
  if (planSliceSeconds) {
    auto job = std::make_shared<ShotPlanJob>(BoardCopy::fromScene(scene()), shooter, thinking);
    auto report = std::make_shared<SlicedPlan>();
    startTask(planInSlices(job, *planSliceSeconds, clock().time() + kPlanSeconds, report));
    co_await engine::WaitSeconds{kPlanSeconds};
    // The slices end before the half second does (the clock waits for them); should a frame
    // ever come that is longer than the clock allows, the rest is done here.
    const int left = job->left();
    planLeftAtEnd += left;
    job->finish();
    const auto ms = [](double s) { return std::to_string(static_cast<int>(std::lround(s * 1000))); };
    engine::log::info("computer: planned in " + std::to_string(report->frames) + " frames, " +
                      ms(job->secondsWorked()) + " ms (at most " + ms(job->longestCall()) + " a frame), " +
                      std::to_string(report->heldFrames) + " frames with the clock held for " +
                      std::to_string(report->leftAtHold) + " of " + std::to_string(job->played()) +
                      " play-outs, " + std::to_string(left) + " left for the last");
    chosen = job->result();
  } else {
    std::future<PlannedShot> plan = engine::startInBackground([board = BoardCopy::fromScene(scene()), shooter,
                                                                 thinking] {
      // Below the frame loop, so that on a busy machine the thinking gives way to the frames.
      engine::lowerThreadPriority(5);
      return ShotPlanner::plan(board, shooter, thinking);
    });
    co_await engine::WaitSeconds{kPlanSeconds};
    // The thinking takes a fraction of the half second on a phone's clock; a headless run whose
    // frames go faster than real time waits here for it, so the shot never depends on the machine.
    chosen = plan.get();
  }
  if (!GlobalGameManager::opponentsTurn || GlobalGameManager::shootHappened) co_return;
  if (GlobalGameManager::goalHappened) {
    opponentCanShoot = true;
    co_return;
  }
  engine::SceneObject* striker = Striker != nullptr ? Striker : (myTeam.empty() ? nullptr : myTeam.front());
  if (striker == nullptr || !chosen.valid) {
    // Nothing planned (no piece left to play): the original opponent's shot.
    co_await engine::WaitSeconds{kThinkSeconds - kPlanSeconds};
    if (GlobalGameManager::opponentsTurn && !GlobalGameManager::shootHappened && !GlobalGameManager::goalHappened)
      takeShot();
    co_return;
  }
  lastPlan = playedByHand(chosen, shooter, level, random());
  // Slide along the baseline to the chosen point, unless a man lies across the way (the striker
  // would push it): then it is set down there at the end of the second.
  const engine::Vec3 from = striker->position();
  const engine::Vec3 to{lastPlan.x, shooter.baselineY, from.z};
  const float reach = 0.955f;  // striker and man radii: touching
  bool wayClear = true;
  for (engine::SceneObject* piece : scene().findAllWithTag(tag::kBall)) {
    const engine::Vec3 p = piece->position();
    const float lo = std::min(from.x, to.x), hi = std::max(from.x, to.x);
    const float nx = std::clamp(p.x, lo, hi);
    if (std::hypot(p.x - nx, p.y - shooter.baselineY) < reach) wayClear = false;
  }
  float t = 0;
  const float glide = kThinkSeconds - kPlanSeconds;
  while (t < glide) {
    t += clock().deltaTime();
    if (wayClear) {
      const float k = engine::smoothStep(0, 1, std::min(1.0f, t / glide));
      striker->setPosition(from + (to - from) * k);
    }
    co_await engine::NextFrame{};
  }
  if (!GlobalGameManager::opponentsTurn || GlobalGameManager::shootHappened) co_return;
  if (GlobalGameManager::goalHappened) {
    opponentCanShoot = true;
    co_return;
  }
  striker->setPosition(to);
  bestShooter = striker;
  directionToTarget = {lastPlan.direction.x, lastPlan.direction.y, 0};
  if (auto* body = striker->getComponent<engine::RigidBody>()) {
    body->setVelocity({0, 0, 0});
    body->addImpulse(directionToTarget * lastPlan.impulse);
  }
  ++shotsFired;
  isReadyToShoot = true;  // no overlay: the plan is the shot
  if (gameController != nullptr)
    if (auto* manager = gameController->getComponent<GlobalGameManager>())
      startTask(manager->managePostShoot(tag::kOpponent));
}
