#include "server/match_room.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "frontend/tags.h"
#include "profile/profile_keys.h"
#include "match/classic_referee.h"
#include "match/global_game_manager.h"
#include "match/piece_behaviour.h"
#include "play/player_controller.h"
#include "play/player_move.h"
#include "scenes/game_scene.h"
#include "scenes/scene_registry.h"

namespace {

using G = GlobalGameManager;
using nlohmann::json;

constexpr int kDragFrames = 4;
constexpr int kBoardEvery = 3;           // frames between boards while anything moves
constexpr float kStillSpeed = 0.02f;     // below this a body counts as at rest

bool isActive(const engine::SceneObject* o) { return o != nullptr && o->activeInHierarchy(); }

// Board numbers are sent to 1/10,000 of a world unit or degree: enough to draw by, and the same
// text on every machine for the same board.
double rounded(double v) { return std::round(v * 10000.0) / 10000.0; }

bool moving(const engine::RigidBody* body) {
  return body != nullptr && (body->velocity().length() > kStillSpeed || std::fabs(body->angularVelocity()) > 1.0f);
}

}  // namespace

// Puts the room's static match state in place and captures the match end's scores from its log
// line; on leaving, takes the state out again.
class MatchRoom::Scope {
 public:
  explicit Scope(MatchRoom& room) : room_(room) {
    room_.statics_.restore();
    engine::log::setCapture([this](engine::LogLevel, std::string_view line) {
      if (room_.finalSeen_ || line != "GAME IS FINISHED.") return;
      room_.finalSeen_ = true;
      room_.final1_ = G::WhiteGeeti;
      room_.final2_ = G::opponentGoals;
      room_.finalPocketed_ = G::TotalPocketedPieces;
    });
  }
  ~Scope() {
    engine::log::setCapture({});
    room_.statics_ = MatchStatics::capture();
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  MatchRoom& room_;
};

MatchRoom::MatchRoom(const MatchSetup& setup) : classic_(setup.rules == 1) {
  Scope scope(*this);
  runtime_ = std::make_unique<engine::Runtime>();
  scenes::registerAllScenes(runtime_->scenes());
  // The room's profile lives in memory and dies with the room: an online match credits no coins
  // and no wins to anybody's saved game.
  engine::PreferenceStore& prefs = runtime_->prefs();
  prefs.setInt(profile::kGameMode, 1);
  prefs.setInt(profile::kPlayerFlag, setup.team1);
  prefs.setInt(profile::kPlayer2Flag, setup.team2);
  prefs.setInt(profile::kPlayerFormation, setup.formation1);
  prefs.setInt(profile::kPlayer2Formation, setup.formation2);
  prefs.setInt(profile::kGameTime, setup.length);
  prefs.setInt(profile::kRules, setup.rules);
  prefs.setInt(profile::kQuickTurns, setup.quickTurns ? 1 : 0);
  prefs.setInt(profile::kFinishedAMatch, 1);  // no first-match hints over an online match
  if (!runtime_->scenes().loadNow(scenes::kGameScene)) return;
  scene_ = runtime_->scenes().activeScene();
  engine::SceneObject* gc = scene_ != nullptr ? scene_->findWithTag(tag::kGameController) : nullptr;
  manager_ = gc != nullptr ? gc->getComponent<GlobalGameManager>() : nullptr;
  if (manager_ == nullptr) return;
  if (setup.matchSeconds > 0) {
    G::gameTimer = static_cast<float>(setup.matchSeconds);
    manager_->matchTimeLeft = G::gameTimer;
  }
  runner_ = std::make_unique<engine::HeadlessRunner>(*runtime_);
  for (engine::SceneObject* p : manager_->geetiyan) {
    if (p == nullptr) continue;
    const auto* c = p->getComponent<engine::Collider>();
    const auto* behaviour = p->getComponent<PieceBehaviour>();
    pieces_.push_back({p, c, p->getComponent<engine::RigidBody>(), behaviour,
                       c != nullptr && c->enabled()});
  }
  if (manager_->Striker != nullptr) strikerBody_ = manager_->Striker->getComponent<engine::RigidBody>();
}

MatchRoom::~MatchRoom() {
  // The scene's components read and write the static state as they go.
  Scope scope(*this);
  runner_.reset();
  runtime_.reset();
}

int MatchRoom::seatToPlay() const {
  if (G::playersTurn && !G::opponentsTurn) return 1;
  if (G::opponentsTurn && !G::playersTurn) return 2;
  return 0;
}

bool MatchRoom::placing() const {
  return !G::gameIsFinished && !G::shootHappened && !G::goalHappened && playerController::canShoot &&
         isActive(manager_->StrikerPos);
}

bool MatchRoom::aiming() const {
  return !G::gameIsFinished && !G::shootHappened && !G::goalHappened && playerController::canShoot &&
         !isActive(manager_->StrikerPos) && isActive(manager_->Striker);
}

void MatchRoom::queueDrag(engine::Vec3 from, engine::Vec3 to) {
  const engine::Camera& cam = scene_->camera();
  script_.push_back({Step::Down, cam.worldToScreen(from)});
  for (int i = 1; i <= kDragFrames; ++i) {
    const float t = static_cast<float>(i) / kDragFrames;
    script_.push_back({Step::Move, cam.worldToScreen(from + (to - from) * t)});
  }
  script_.push_back({Step::Up, cam.worldToScreen(to)});
  script_.push_back({Step::Wait, {}});
}

void MatchRoom::queueTap(engine::Vec3 at) {
  const engine::Vec2 px = scene_->camera().worldToScreen(at);
  script_.push_back({Step::Down, px});
  script_.push_back({Step::Up, px});
  script_.push_back({Step::Wait, {}});
}

std::string MatchRoom::intent(int seat, const online::Message& message) {
  using online::Kind;
  if (message.kind != Kind::Handle && message.kind != Kind::Shoot && message.kind != Kind::Shot) return "not-a-move";
  Scope scope(*this);
  if (finished_ || G::gameIsFinished) return "match-over";
  if (seat != seatToPlay()) return "not-your-turn";
  if (!script_.empty()) return "busy";
  switch (message.kind) {
    case Kind::Handle: {
      if (!placing()) return "cannot-place";
      const float x = std::clamp(static_cast<float>(message.body.at("x").get<double>()), PlayerMove::kMinX,
                                 PlayerMove::kMaxX);
      const engine::Vec3 from = manager_->StrikerPos->position();
      queueDrag(from, {x, from.y, from.z});
      return {};
    }
    case Kind::Shoot:
      if (!placing() || !isActive(manager_->ShootButton)) return "cannot-shoot";
      queueTap(manager_->ShootButton->position());
      return {};
    case Kind::Shot: {
      if (!aiming()) return "cannot-shoot";
      // Strength 1 is the longest pull the game takes; a pull too short to fire is refused
      // rather than played as the cancelled drag it would be.
      const float pull = static_cast<float>(message.body.at("strength").get<double>()) * G::maxDistance;
      if (pull < playerController::kMinimumPull + 0.01f) return "too-weak";
      const double radians = message.body.at("direction").get<double>() * engine::kDegToRad;
      const engine::Vec3 aim{static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)), 0};
      const engine::Vec3 s = manager_->Striker->position();
      // Pull back against the aim, as a player does.
      queueDrag(s, s - aim * pull);
      return {};
    }
    default:
      return "not-a-move";
  }
}

bool MatchRoom::anyMoving() const {
  // Only a shot sets the board moving: between a turn's start and its shot, with the board at
  // rest when the turn began, nothing can move (the handle and the aim move no body).
  if (!G::shootHappened && !wasMoving_) return false;
  for (const Piece& p : pieces_)
    if (p.inPlay && moving(p.body)) return true;
  return isActive(manager_->Striker) && !isActive(manager_->StrikerPos) && moving(strikerBody_);
}

json MatchRoom::boardRows() const {
  json pieces = json::array();
  for (const Piece& p : pieces_) {
    const engine::Vec3 at = p.object->position();
    pieces.push_back({rounded(at.x), rounded(at.y), rounded(p.object->eulerAngles().z), p.inPlay ? 1 : 0});
  }
  json striker = {0, 0, 0, 0};
  if (isActive(manager_->StrikerPos)) {
    const engine::Vec3 at = manager_->StrikerPos->position();
    striker = {rounded(at.x), rounded(at.y), 0, 1};
  } else if (isActive(manager_->Striker)) {
    const engine::Vec3 at = manager_->Striker->position();
    striker = {rounded(at.x), rounded(at.y), rounded(manager_->Striker->eulerAngles().z), 2};
  }
  return {{"pieces", std::move(pieces)}, {"striker", std::move(striker)}};
}

void MatchRoom::sendBoard(bool settled, const json& rows, std::vector<Outgoing>& out, bool always) {
  if (settled) {
    // A settled board is sent once: the same board again says nothing new.
    std::string key = rows.dump();
    if (key == lastSettledRows_ && !always) return;
    lastSettledRows_ = std::move(key);
  }
  json m = online::make(online::Kind::Board, rows);
  m["frame"] = frame_;
  m["settled"] = settled;
  lastBoardText_ = online::encode(m);
  out.push_back({0, lastBoardText_});
}

void MatchRoom::runFrames(int frames, std::vector<Outgoing>& out) {
  if (finished_) return;
  Scope scope(*this);
  engine::Input& in = runtime_->input;
  for (int i = 0; i < frames && !finished_; ++i) {
    bool scripted = false;
    if (!script_.empty()) {
      const ScriptStep s = script_.front();
      script_.pop_front();
      scripted = true;
      switch (s.step) {
        case Step::Down: in.pushPointerButton(true, s.px); break;
        case Step::Move: in.pushPointerMove(s.px); break;
        case Step::Up: in.pushPointerButton(false, s.px); break;
        case Step::Wait: break;
      }
    }
    runner_->runFrame();
    ++frame_;
    watchFrame(out);
    // A finished drag or tap moved the handle or showed the striker: both seats see it at once,
    // and the seat that asked for it learns it is done even when nothing moved.
    if (scripted && script_.empty() && !anyMoving()) sendBoard(true, boardRows(), out, true);
  }
}

void MatchRoom::watchFrame(std::vector<Outgoing>& out) {
  const int turnSeat = G::whosTurn == "opponent" ? 2 : 1;
  for (Piece& p : pieces_) {
    const bool on = p.collider != nullptr && p.collider->enabled();
    if (p.inPlay && !on)
      out.push_back({0, online::encode(online::make(online::Kind::Event,
                                                    {{"what", "pocket"}, {"seat", turnSeat}, {"points", p.behaviour != nullptr ? p.behaviour->points() : 0}}))});
    else if (!p.inPlay && on)
      out.push_back({0, online::encode(online::make(online::Kind::Event, {{"what", "queen-return"}, {"seat", turnSeat}}))});
    p.inPlay = on;
  }

  // A Classic stroke's verdict, as the referee tells it over the board on one device: each seat
  // words it in its own language.
  if (classic_ && ClassicReferee::strokes != strokesSeen_) {
    strokesSeen_ = ClassicReferee::strokes;
    const ClassicStroke& s = ClassicReferee::lastStroke;
    const auto event = [&out](const char* what, int seat, int points = 0) {
      json fields = {{"what", what}, {"seat", seat}};
      if (points != 0) fields["points"] = points;
      out.push_back({0, online::encode(online::make(online::Kind::Event, fields))});
    };
    if (s.foul != ClassicFoul::None) event("classic-foul", turnSeat);
    if (s.duesOwed > 0) event("classic-due", turnSeat);
    if (s.queenCovered) event("classic-queen-covered", turnSeat);
    if (s.queenReturned) event("classic-queen-returned", turnSeat);
    if (s.boardOver) event("classic-board", s.board.winner == MatchSide::One ? 1 : 2, s.board.points);
  }

  const bool nowMoving = anyMoving();
  if (nowMoving && frame_ % kBoardEvery == 0) sendBoard(false, boardRows(), out);
  if (!nowMoving && wasMoving_) sendBoard(true, boardRows(), out);
  wasMoving_ = nowMoving;

  if (G::gameIsFinished) {
    const int s1 = finalSeen_ ? final1_ : G::WhiteGeeti;
    const int s2 = finalSeen_ ? final2_ : G::opponentGoals;
    const int pocketed = finalSeen_ ? finalPocketed_ : G::TotalPocketedPieces;
    // A Classic game ends on its boards' points, a Points match with its pieces or its clock.
    finish(s1 > s2 ? 1 : s2 > s1 ? 2 : 0, s1, s2, classic_ ? "boards" : pocketed > G::goalLimit ? "pieces" : "clock", out);
    return;
  }
  // A turn has begun when a person may place and the turn is not the one announced last.
  // The handle goes to the new side's baseline a frame after the turn begins: the turn is
  // announced once it is there, so the board sent with it shows where the seat places from.
  const int seat = seatToPlay();
  const bool handleHome =
      isActive(manager_->StrikerPos) &&
      std::fabs(manager_->StrikerPos->position().y - PlayerMove::baselineYForTurn()) < 0.01f;
  if (seat != 0 && placing() && handleHome &&
      (G::round != announcedRound_ || G::turnBegunAfterShot != announcedShot_)) {
    announcedRound_ = G::round;
    announcedShot_ = G::turnBegunAfterShot;
    if (!nowMoving) sendBoard(true, boardRows(), out);
    json t = online::make(online::Kind::Turn, {{"seat", seat},
                                               {"shot", G::turnBegunAfterShot},
                                               {"score", {G::WhiteGeeti, G::opponentGoals}},
                                               {"timeLeft", std::max(0.0, rounded(manager_->matchTimeLeft))}});
    if (classic_) t["board"] = ClassicReferee::game.board;
    lastTurnText_ = online::encode(t);
    out.push_back({0, lastTurnText_});
  }
}

void MatchRoom::finish(int winner, int score1, int score2, const std::string& endedBy, std::vector<Outgoing>& out) {
  finished_ = true;
  std::string line = "result: " + std::to_string(score1) + "-" + std::to_string(score2) + ", ";
  line += winner == 0 ? "a draw" : "seat " + std::to_string(winner) + " won";
  line += " (" + endedBy + ")";
  resultText_ = online::encode(online::make(
      online::Kind::Result, {{"score", {score1, score2}}, {"winner", winner}, {"endedBy", endedBy}, {"line", line}}));
  out.push_back({0, resultText_});
}

void MatchRoom::forfeit(int loser, const std::string& endedBy, std::vector<Outgoing>& out) {
  if (finished_) return;
  Scope scope(*this);
  G::gameIsFinished = true;  // nobody may place or shoot any more
  finish(loser == 1 ? 2 : 1, G::WhiteGeeti, G::opponentGoals, endedBy, out);
}
