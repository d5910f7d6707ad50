/*
 * Plays side 1's turns in the match scene through pointer input, and runs whole matches headless
 * to measure and check them. Each turn goes through a queue of pointer steps, one sent per update:
 * drag the handle to a chosen point, tap the button, then pull the striker back and let go. New
 * decisions are made only when the queue is empty, from the match state's static flags. A headless
 * match loads the scene, adds such a hand for side 1, and after each frame has a watcher compare
 * the pieces with the frame before. Those statics, the global random generator and the log capture
 * are shared, so matches run one after another.
 */
#include "play/autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "frontend/tags.h"
#include "frontend/teams_manager.h"
#include "match/classic_referee.h"
#include "match/global_game_manager.h"
#include "match/piece_behaviour.h"
#include "play/board_copy.h"
#include "play/opponent_ai.h"
#include "play/player_controller.h"
#include "play/player_move.h"
#include "profile/profile_keys.h"

namespace {

// ensureIn compares the active scene with this name and playMatch loads by it, so the registrar
// must register the scene under the same name.
constexpr const char* kMatchScene = "Game-c#";

bool isActive(const engine::SceneObject* o) { return o != nullptr && o->activeInHierarchy(); }

bool finite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---- The player's hand ------------------------------------------------------------------------

void Autoplay::awake() {
  if (engine::SceneObject* gc = scene().findWithTag(tag::kGameController))
    manager_ = gc->getComponent<GlobalGameManager>();
  basket_ = scene().findWithTag(tag::kPlayerBasketCenter);
  // update holds back the first placement until kStartDelay has passed since this moment.
  startTime_ = clock().time();
}

// All points become pixels when queued, so the camera has to stay put until the script has run.
// The drag takes kDragFrames + 2 updates: the press, the moves and the release.
void Autoplay::queueDrag(engine::Vec3 fromWorld, engine::Vec3 toWorld) {
  const engine::Camera& cam = scene().camera();
  script_.push_back({Step::Down, cam.worldToScreen(fromWorld)});
  // Starts at 1 because the press already stands at the start; the last move has t = 1, so the
  // pointer is at the target before the release.
  for (int i = 1; i <= kDragFrames; ++i) {
    const float t = static_cast<float>(i) / kDragFrames;
    script_.push_back({Step::Move, cam.worldToScreen(fromWorld + (toWorld - fromWorld) * t)});
  }
  script_.push_back({Step::Up, cam.worldToScreen(toWorld)});
}

// Press and release are separate steps and so reach the input in different updates.
void Autoplay::queueTap(engine::Vec3 atWorld) {
  const engine::Vec2 px = scene().camera().worldToScreen(atWorld);
  script_.push_back({Step::Down, px});
  script_.push_back({Step::Up, px});
}

// Gives the match time to react to a drag or tap before update reads its state again.
void Autoplay::queueWait(int frames) {
  for (int i = 0; i < frames; ++i) script_.push_back({Step::Wait, {}});
}

void Autoplay::pushNext() {
  // Copied before pop_front, which destroys the queue's own element. The caller makes sure the
  // script is not empty.
  const Event e = script_.front();
  script_.pop_front();
  engine::Input& in = input();
  switch (e.step) {
    case Step::Down: in.pushPointerButton(true, e.px); break;
    case Step::Move: in.pushPointerMove(e.px); break;
    case Step::Up: in.pushPointerButton(false, e.px); break;
    case Step::Wait: break;
  }
}

bool Autoplay::sideOneToPlace() const {
  return GlobalGameManager::playersTurn && !GlobalGameManager::opponentsTurn && !GlobalGameManager::goalHappened &&
         !GlobalGameManager::shootHappened && !GlobalGameManager::gameIsFinished && playerController::canShoot;
}

// Describes side 1 to the planners in impulses. fullImpulse is what a pull of maxDistance gives;
// aimAndShoot divides by the same power factor to turn a planned impulse back into a pull, so both
// must read the same team setting.
ShooterSide Autoplay::sideOne() const {
  ShooterSide side;
  side.baselineY = PlayerMove::kSide1BaselineY;
  side.minX = PlayerMove::kMinX;
  side.maxX = PlayerMove::kMaxX;
  side.clearance = kClearance;
  const float P = TeamsManager::getTeamSettings(prefs().getInt(profile::kPlayerFlag, 0)).x;
  side.fullImpulse = playerController::kPowerPerUnit * GlobalGameManager::maxDistance * playerController::powerFactor(P);
  // The shortest pull that still fires, with a margin.
  side.leastImpulse = playerController::kPowerPerUnit * (playerController::kMinimumPull + 0.1f) *
                      playerController::powerFactor(P);
  return side;
}

// Chooses where to put the handle, and for a model or a planning level also the shot, kept in
// plan_ for aimAndShoot to play after the tap. False means no point was found, and update then
// gives the turn up.
bool Autoplay::planHandle(float& x) {
  const float y = PlayerMove::kSide1BaselineY;
  if (model) {
    const ShooterSide side = sideOne();
    const BoardCopy board = BoardCopy::fromScene(scene());
    plan_ = model->play(board, side, random());
    // A model with no valid plan ends the search here, unlike the planner below, whose failed plan
    // falls through to a random point.
    if (!plan_.valid) return false;
    x = plan_.x;
    if (ShotPlanner::strikerPointClear(board, side, x)) return true;
    plan_ = {};  // its point is covered after all: a random clear one, as below
  } else if (level != OpponentLevel::Easy) {
    const ShooterSide side = sideOne();
    const PlannedShot plan = ShotPlanner::plan(BoardCopy::fromScene(scene()), side, level);
    if (plan.valid && ShotPlanner::strikerPointClear(BoardCopy::fromScene(scene()), side, plan.x)) {
      plan_ = OpponentAI::playedByHand(plan, side, level, random());
      x = plan_.x;
      return true;
    }
    plan_ = {};  // no clear point planned: a random one, aimed as the original computer aims
  }
  const float preferred = random().floatRange(PlayerMove::kMinX, PlayerMove::kMaxX);
  auto clear = [this, y](float cx) {
    // Looks at no more than the first 19 entries, and at fewer when the list is shorter.
    const size_t count = std::min<size_t>(manager_->geetiyan.size(), 19);
    for (size_t i = 0; i < count; ++i) {
      const engine::SceneObject* man = manager_->geetiyan[i];
      if (man == nullptr) continue;
      const engine::Vec3 p = man->position();
      if (std::hypot(p.x - cx, p.y - y) < kClearance) return false;
    }
    return true;
  };
  // The nearest clear point to a random one, looked for outwards in steps of 0.1.
  for (int k = 0; k <= 200; ++k) {
    // Integer division makes the offsets fan out on alternate sides: k = 0 gives 0, k = 1 gives
    // -0.05, k = 2 gives +0.05, k = 3 gives -0.10, and k = 200 gives +5.0.
    const float offset = 0.05f * static_cast<float>((k + 1) / 2) * (k % 2 == 0 ? 1.0f : -1.0f);
    const float cx = preferred + offset;
    // Goes on rather than stops, since the next candidate lies on the other side and may still be
    // within the range.
    if (cx < PlayerMove::kMinX || cx > PlayerMove::kMaxX) continue;
    if (clear(cx)) {
      x = cx;
      return true;
    }
  }
  return false;
}

// Queues one shot from where the striker stands: the stored plan if there is a valid one,
// otherwise a target and aim worked out on the spot. Either way shotPending_ is set, so that
// update can tell afterwards whether the shot fired.
void Autoplay::aimAndShoot(engine::SceneObject& striker) {
  if ((model || level != OpponentLevel::Easy) && plan_.valid) {
    const float P = TeamsManager::getTeamSettings(prefs().getInt(profile::kPlayerFlag, 0)).x;
    // The reverse of sideOne's sum: a plan at fullImpulse comes out as a pull of maxDistance. The
    // lower clamp keeps the pull just above the least that fires, and below the 0.1 margin used
    // for leastImpulse.
    const float pull = std::clamp(plan_.impulse / (playerController::kPowerPerUnit * playerController::powerFactor(P)),
                                  playerController::kMinimumPull + 0.05f, GlobalGameManager::maxDistance);
    const engine::Vec3 flat = engine::normalized(engine::Vec3{plan_.direction.x, plan_.direction.y, 0});
    const engine::Vec3 S = striker.position();
    // shotsTaken rises only once a shot has fired, so a soft break that did not fire is tried
    // again as a soft break.
    if (softBreak && shotsTaken == 0) {
      // The break left to the other side: the softest shot that fires, towards side 1's own
      // rail, away from the rack.
      queueDrag(S, S + engine::Vec3{0, playerController::kMinimumPull + 0.05f, 0});
      queueWait(2);
      shotPending_ = true;
      return;
    }
    queueDrag(S, S - flat * pull);
    queueWait(2);
    shotPending_ = true;
    return;
  }
  // Under the Classic rules the target is chosen for side 1 from the striker's position; otherwise
  // it is whatever object the scene finds under the ball tag.
  engine::SceneObject* target = GlobalGameManager::ruleSet == RuleSet::Classic
                                    ? ClassicReferee::straightShotTarget(scene(), MatchSide::One, striker.position())
                                    : scene().findWithTag(tag::kBall);
  if (target == nullptr) {
    gaveUp_ = true;  // nothing to aim at: the shot clock passes the turn
    return;
  }
  // The computer's own choice and aim, from where the handle put the striker.
  const engine::Vec3 T = target->position();
  // A team of one, since the handle has already fixed where side 1 shoots from.
  const std::vector<engine::SceneObject*> team = {&striker};
  engine::SceneObject* shooter = OpponentAI::chooseShooter(team, &striker, T);
  const engine::Vec3 S = shooter->position();
  const engine::Vec3 C = basket_ != nullptr ? basket_->position() : S;
  const engine::Vec3 dir = OpponentAI::aimDirection(S, T, C, shooter->localScale().z);
  const engine::Vec3 flat = engine::normalized(engine::Vec3{dir.x, dir.y, 0});
  // The aim has no part in the board's plane, so there is no line to pull along.
  if (flat.length() == 0) {
    gaveUp_ = true;
    return;
  }
  // Pull back against the aim.
  queueDrag(S, S - flat * kPull);
  queueWait(2);
  shotPending_ = true;
}

// The order of the tests matters. Queued steps go out first, one per update; then the last shot is
// settled; then the turn is checked; and only then is the next move chosen from what is on show:
// the handle to place, or the striker to shoot.
void Autoplay::update() {
  if (!script_.empty()) {
    pushNext();
    return;
  }
  if (manager_ == nullptr) return;
  // Settled before the turn check, because a fired shot clears canShoot and that makes
  // sideOneToPlace false. If canShoot is still true, the shot did not fire and the code below may
  // aim again.
  if (shotPending_) {
    shotPending_ = false;
    if (!playerController::canShoot) ++shotsTaken;
  }
  if (!sideOneToPlace()) {
    // Between turns: the next side-1 turn starts afresh.
    planned_ = false;
    attempts_ = 0;
    gaveUp_ = false;
    return;
  }
  // Once given up, the hand does nothing more until sideOneToPlace turns false and the flags above
  // are reset.
  if (gaveUp_ || clock().time() - startTime_ < kStartDelay) return;

  engine::SceneObject* handle = manager_->StrikerPos;
  engine::SceneObject* button = manager_->ShootButton;
  engine::SceneObject* striker = manager_->Striker;
  if (isActive(handle)) {
    if (!planned_) {
      // Bounds the replanning: every drag that misses or is refused uses up one attempt, so a
      // crowded baseline cannot keep the hand placing for ever.
      if (attempts_ >= kPlacementAttempts) {
        gaveUp_ = true;
        return;
      }
      ++attempts_;
      float x = 0;
      if (!planHandle(x)) {
        gaveUp_ = true;
        return;
      }
      plannedX_ = x;
      planned_ = true;
      const engine::Vec3 from = handle->position();
      // Only x changes; the handle keeps its own height and depth.
      queueDrag(from, {x, from.y, from.z});
      queueWait(2);
      return;
    }
    // The tolerance allows for the drag's trip through screen pixels.
    if (std::fabs(handle->position().x - plannedX_) > 0.05f || !isActive(button)) {
      planned_ = false;  // the drag missed, or a man is too near after all: place again
      return;
    }
    // planned_ stays set, so if the handle is still showing after the tap, the place is checked
    // again and the button tapped once more.
    queueTap(button->position());
    queueWait(2);
    return;
  }
  if (isActive(striker)) aimAndShoot(*striker);
}

// Adds the hand to an open match scene that lacks one. Inactive objects are searched too, so
// repeated calls add no second hand, and an existing one keeps its level. False means there is no
// open match scene to add it to.
bool Autoplay::ensureIn(engine::Runtime& runtime) {
  engine::Scene* active = runtime.scenes().activeScene();
  if (active == nullptr || active->name() != kMatchScene || !active->isOpen()) return false;
  if (active->findByNameIncludingInactive(kObjectName) != nullptr) return true;
  active->createObject(kObjectName).addComponent<Autoplay>().level = defaultLevel;
  return true;
}

// ---- Headless matches -------------------------------------------------------------------------

namespace {

// Watches one match: pocket entries and queen returns from the pieces' colliders, the board
// bounds and finite values.
class MatchWatch {
 public:
  // Pieces start as in play, so one whose collider is already off is counted as pocketed by the
  // first trackPockets. The watch keeps raw pointers into the scene and must not outlive the
  // runtime.
  MatchWatch(const GlobalGameManager& manager, Autoplay::MatchResult& result) : manager_(manager), result_(result) {
    for (engine::SceneObject* p : manager.geetiyan) {
      if (p == nullptr) continue;
      pieces_.push_back({p, p->getComponent<engine::Collider>(), p->getComponent<PieceBehaviour>(), true});
    }
  }

  // Finds changes by comparing each collider's state with the one stored last time, so it has to
  // run after every frame; a piece that leaves and returns between two calls goes unseen. Returns
  // are counted apart and take nothing off: a queen pocketed, returned and pocketed again adds 2
  // to piecesPocketed and 1 to queenReturns.
  void trackPockets() {
    for (Piece& piece : pieces_) {
      const bool inPlay = piece.collider != nullptr && piece.collider->enabled();
      // Points go to the side to play when the piece drops; a queen return charges the side
      // that took the shot, whose turn it still is.
      const bool sideOne = GlobalGameManager::whosTurn == "player";
      if (piece.inPlay && !inPlay) {
        const int points = piece.behaviour != nullptr ? piece.behaviour->points() : 0;
        ++result_.piecesPocketed;
        result_.pointsPocketed += points;
        (sideOne ? result_.pointsToSideOne : result_.pointsToSideTwo) += points;
        ++(sideOne ? result_.piecesToSideOne : result_.piecesToSideTwo);
      } else if (!piece.inPlay && inPlay) {
        ++result_.queenReturns;  // only the queen ever comes back
        ++(sideOne ? result_.queenReturnsOfSideOne : result_.queenReturnsOfSideTwo);
      }
      piece.inPlay = inPlay;
    }
  }

  // Whether the striker or any piece in play is still moving.
  bool anyMoving() const {
    constexpr float kStill = 0.05f;  // as the planner's copy judges rest
    auto moving = [](const engine::SceneObject* o) {
      const auto* body = o->getComponent<engine::RigidBody>();
      return body != nullptr && body->velocity().length() > kStill;
    };
    // inPlay is what trackPockets last stored, so that must run first in a frame or a piece just
    // pocketed is still asked about.
    for (const Piece& piece : pieces_)
      if (piece.inPlay && moving(piece.object)) return true;
    return manager_.Striker != nullptr && manager_.Striker->activeInHierarchy() && moving(manager_.Striker);
  }

  // Pieces out of play are still checked for finite values, but only those in play are held to the
  // board's bounds. The striker is checked only while active.
  void checkInvariants() {
    for (const Piece& piece : pieces_) check(*piece.object, piece.inPlay);
    if (manager_.Striker != nullptr && manager_.Striker->activeInHierarchy()) check(*manager_.Striker, true);
  }

 private:
  struct Piece {
    engine::SceneObject* object;
    engine::Collider* collider;
    PieceBehaviour* behaviour;
    bool inPlay;
  };

  // Keeps the first problem only, since later ones often follow from it.
  void problem(const std::string& what) {
    if (result_.firstProblem.empty()) result_.firstProblem = what;
  }

  void check(const engine::SceneObject& o, bool onBoard) {
    const engine::Vec3 p = o.position();
    engine::Vec3 v;
    if (const auto* body = o.getComponent<engine::RigidBody>()) v = body->velocity();
    // Returns before the bounds test, where a NaN would compare false and look like a piece on the
    // board.
    if (!finite(p) || !finite(v)) {
      result_.allFinite = false;
      problem(o.name() + " has a value that is not a number");
      return;
    }
    constexpr float kSlack = 0.02f;
    // The surface is a square centred on x = 0 and y = kSurfaceCenterY; the slack allows for small
    // overlaps with the rails.
    if (onBoard && (std::fabs(p.x) > Autoplay::kSurfaceHalf + kSlack ||
                    std::fabs(p.y - Autoplay::kSurfaceCenterY) > Autoplay::kSurfaceHalf + kSlack)) {
      result_.piecesStayedOnBoard = false;
      char text[160];
      std::snprintf(text, sizeof text, "%s left the board at (%.2f, %.2f)", o.name().c_str(), p.x, p.y);
      problem(text);
    }
  }

  const GlobalGameManager& manager_;
  Autoplay::MatchResult& result_;
  std::vector<Piece> pieces_;
};

}  // namespace

// Plays one match from scene load to the end or the time limit, and gathers its figures. The
// setting of the match clock is static and outlives the runtime, so every return path has to put
// it back.
Autoplay::MatchResult Autoplay::playMatch(const SceneRegistrar& registerScenes, uint64_t seed,
                                          const Options& options) {
  MatchResult result;
  result.seed = seed;
  result.sideOneLevel = options.sideOneLevel;
  result.sideTwoLevel = options.sideTwoLevel;
  // Reseeded before the scene loads, so draws made from this generator during set-up follow the
  // seed as well.
  engine::Random::global().reseed(seed);
  const bool clockWas = GlobalGameManager::matchClockEnabled;
  GlobalGameManager::matchClockEnabled = options.matchClock;
  {
    // Preferences are set before the load because components may read them as the scene opens, as
    // AimGuide does. Side 1's level is not among them; it goes to the hand directly.
    engine::Runtime runtime;
    registerScenes(runtime.scenes());
    runtime.prefs().setInt(profile::kGameTime, options.gameTime);
    runtime.prefs().setInt(profile::kDifficulty, static_cast<int>(options.sideTwoLevel));
    if (options.rules == RuleSet::Classic) runtime.prefs().setInt(profile::kRules, 1);
    result.rules = options.rules;
    if (options.quickTurns) runtime.prefs().setInt(profile::kQuickTurns, 1);
    if (!runtime.scenes().loadNow(kMatchScene)) {
      result.endedBy = "no match scene";
      GlobalGameManager::matchClockEnabled = clockWas;
      return result;
    }
    engine::Scene& scene = *runtime.scenes().activeScene();
    engine::SceneObject* gc = scene.findWithTag(tag::kGameController);
    GlobalGameManager* manager = gc != nullptr ? gc->getComponent<GlobalGameManager>() : nullptr;
    if (manager == nullptr) {
      result.endedBy = "no match state";
      GlobalGameManager::matchClockEnabled = clockWas;
      return result;
    }
    Autoplay& hand = scene.createObject(kObjectName).addComponent<Autoplay>();
    hand.level = options.sideOneLevel;
    hand.model = options.sideOneModel;
    hand.softBreak = options.softBreak;
    engine::HeadlessRunner runner(runtime);
    MatchWatch watch(*manager, result);
    // These counters are static, so only their growth belongs to this match: from 40 to 52 means
    // 12 shots.
    const int playerShots = playerController::shotsFired;
    const int computerShots = OpponentAI::shotsFired;
    // The match end zeroes the scores and the pocket count in the frame it is decided, right
    // after it logs its first line; read them at that line.
    struct Final {
      bool seen = false;
      int sideOne = 0, sideTwo = 0, pocketed = 0;
    } final;
    engine::log::setCapture([&final](engine::LogLevel, std::string_view line) {
      // Depends on the exact text of the match's log line. If that changes, seen stays false and
      // the scores are read from the statics after they have been zeroed.
      if (final.seen || line != "GAME IS FINISHED.") return;
      final = {true, GlobalGameManager::WhiteGeeti, GlobalGameManager::opponentGoals,
               GlobalGameManager::TotalPocketedPieces};
    });
    const double start = runtime.clock.time();
    double lastTime = start;
    bool finished = false;
    for (uint64_t frame = 0;; ++frame) {
      if (options.frameStats) {
        const auto begun = std::chrono::steady_clock::now();
        runner.runFrame();
        options.frameStats->record(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count(), false);
      } else {
        runner.runFrame();
      }
      // Comes before anyMoving and checkInvariants, which both rely on the inPlay flags it
      // updates.
      watch.trackPockets();
      const double now = runtime.clock.time();
      const double spent = now - lastTime;
      lastTime = now;
      // Each frame's time goes to exactly one of moving, banner or waiting, so the three add up to
      // gameSeconds apart from rounding. Movement wins: a frame with the goal banner up while a
      // piece still rolls counts as moving. Waiting time is split again by what is being waited
      // for.
      if (watch.anyMoving()) result.movingSeconds += spent;
      else if (GlobalGameManager::goalHappened) result.bannerSeconds += spent;
      else {
        result.waitingSeconds += spent;
        if (GlobalGameManager::shootHappened) result.settleWaitSeconds += spent;
        else if (GlobalGameManager::opponentsTurn) result.sideTwoWaitSeconds += spent;
        else result.sideOneWaitSeconds += spent;
      }
      if (options.checkEveryFrame || frame % 10 == 0) watch.checkInvariants();
      if (GlobalGameManager::gameIsFinished) {
        finished = true;
        break;
      }
      // Tested after the finish, so a match that ends in the frame that passes the limit still
      // counts as finished.
      if (runtime.clock.time() - start > options.maxGameSeconds) break;
    }
    // The capture holds a reference to final, so it has to be removed before this block ends.
    engine::log::setCapture({});
    watch.checkInvariants();
    result.gameSeconds = runtime.clock.time() - start;
    // Without the final line, as when the limit stops the match, the statics still hold the
    // running score.
    result.sideOneScore = final.seen ? final.sideOne : GlobalGameManager::WhiteGeeti;
    result.sideTwoScore = final.seen ? final.sideTwo : GlobalGameManager::opponentGoals;
    result.sideOneShots = hand.shotsTaken;
    result.shots = (playerController::shotsFired - playerShots) + (OpponentAI::shotsFired - computerShots);
    const int pocketed = final.seen ? final.pocketed : GlobalGameManager::TotalPocketedPieces;
    result.boards = ClassicReferee::game.boards;
    result.fouls = ClassicReferee::fouls;
    // Each Classic board's points are the loser's men the scene still had in play, plus the queen's.
    for (size_t i = 0; i < result.boards.size() && result.firstProblem.empty(); ++i) {
      const BoardResult& b = result.boards[i];
      // A board without a recorded count gets -1. As an example of the rule, a board won with 5
      // men left and the queen's bonus must score 5 + 3 = 8.
      const int men = i < ClassicReferee::menOnBoardAtEnd.size() ? ClassicReferee::menOnBoardAtEnd[i] : -1;
      if (b.points != men + (b.queenBonus ? ClassicRules::kQueenPoints : 0)) {
        result.firstProblem = "board " + std::to_string(i + 1) + " scored " + std::to_string(b.points) + " with " +
                              std::to_string(men) + " men left";
      }
    }
    // The limit is reported whatever the rules. In a Points match the pocketed count has to exceed
    // goalLimit to be reported as pieces; an equal count is reported as clock.
    if (!finished)
      result.endedBy = "limit";
    else if (options.rules == RuleSet::Classic)
      result.endedBy = "boards";
    else
      result.endedBy = pocketed > GlobalGameManager::goalLimit ? "pieces" : "clock";
  }
  GlobalGameManager::matchClockEnabled = clockWas;
  return result;
}

std::string Autoplay::describe(const MatchResult& r, int index) {
  if (r.rules == RuleSet::Classic) {
    // Classic: the game's score and each board's as winner:+points ("q": the queen's 3 among them).
    std::string boards;
    for (const BoardResult& b : r.boards) {
      if (!boards.empty()) boards += ' ';
      // The parentheses matter: without them the points would be joined to side 2's prefix only. A
      // board won by side 1 with 8 points, the queen's among them, reads 1:+8q.
      boards += (b.winner == MatchSide::One ? "1:+" : "2:+") + std::to_string(b.points);
      if (b.queenBonus) boards += 'q';
    }
    char line[320];
    // snprintf cuts the line to 319 characters, so a long problem text may lose its end. The seed
    // is cast because the type behind uint64_t differs between platforms while the format does
    // not.
    std::snprintf(line, sizeof line, "match %d seed %llu: classic, %s vs %s, score %d-%d, boards %zu (%s), shots %d, "
                  "%d fouls, %.1f game s, ended by %s%s%s",
                  index, static_cast<unsigned long long>(r.seed), opponent_level::name(r.sideOneLevel),
                  opponent_level::name(r.sideTwoLevel), r.sideOneScore, r.sideTwoScore, r.boards.size(),
                  boards.c_str(), r.shots, r.fouls, r.gameSeconds, r.endedBy.c_str(),
                  r.firstProblem.empty() ? "" : "; PROBLEM: ", r.firstProblem.c_str());
    return line;
  }
  char line[320];
  std::snprintf(line, sizeof line,
                "match %d seed %llu: %s vs %s, score %d-%d, pieces %d (%d points, %d queen returns), shots %d, "
                "%.1f game s, ended by %s%s%s",
                index, static_cast<unsigned long long>(r.seed), opponent_level::name(r.sideOneLevel),
                opponent_level::name(r.sideTwoLevel), r.sideOneScore, r.sideTwoScore, r.piecesPocketed,
                r.pointsPocketed, r.queenReturns, r.shots, r.gameSeconds, r.endedBy.c_str(),
                r.firstProblem.empty() ? "" : "; PROBLEM: ", r.firstProblem.c_str());
  return line;
}

// Decides wins by score alone, so a match stopped at the limit counts like any other and equal
// scores are draws. Side 2's shots are the rest of the total: 30 shots with 14 by side 1 leave 16.
std::string Autoplay::summarize(const std::vector<MatchResult>& results) {
  int wins1 = 0, wins2 = 0, draws = 0, pieces1 = 0, pieces2 = 0, shots1 = 0, shots2 = 0;
  for (const MatchResult& r : results) {
    if (r.sideOneScore > r.sideTwoScore) ++wins1;
    else if (r.sideTwoScore > r.sideOneScore) ++wins2;
    else ++draws;
    pieces1 += r.piecesToSideOne;
    pieces2 += r.piecesToSideTwo;
    shots1 += r.sideOneShots;
    shots2 += r.shots - r.sideOneShots;
  }
  // The levels come from the first result, which speaks for all when they were played with the
  // same options, as runMatches does.
  const char* level1 = results.empty() ? "easy" : opponent_level::name(results.front().sideOneLevel);
  const char* level2 = results.empty() ? "easy" : opponent_level::name(results.front().sideTwoLevel);
  char line[320];
  // The ratios guard against a side without shots, which prints 0.00; 9 pieces from 12 shots print
  // as 0.75 (9/12).
  std::snprintf(line, sizeof line,
                "summary: %zu matches, side 1 (%s) won %d, side 2 (%s) won %d, draws %d; pieces per shot "
                "side 1 %.2f (%d/%d), side 2 %.2f (%d/%d)",
                results.size(), level1, wins1, level2, wins2, draws, shots1 > 0 ? double(pieces1) / shots1 : 0.0,
                pieces1, shots1, shots2 > 0 ? double(pieces2) / shots2 : 0.0, pieces2, shots2);
  return line;
}

// Each match gets its own seed, counted up from the first, so one can be replayed alone: with seed
// 100, the third match uses 102. A null out plays the matches silently and still returns the
// results.
std::vector<Autoplay::MatchResult> Autoplay::runMatches(const SceneRegistrar& registerScenes, int matches,
                                                        uint64_t seed, const Options& options, std::FILE* out) {
  std::vector<MatchResult> results;
  for (int i = 0; i < matches; ++i) {
    results.push_back(playMatch(registerScenes, seed + static_cast<uint64_t>(i), options));
    if (out != nullptr) {
      std::fprintf(out, "%s\n", describe(results.back(), i + 1).c_str());
      // Flushed after each match, so a long run shows its progress even when the output is
      // buffered.
      std::fflush(out);
    }
  }
  if (out != nullptr) {
    std::fprintf(out, "%s\n", summarize(results).c_str());
    std::fflush(out);
  }
  return results;
}
