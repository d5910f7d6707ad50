/*
 * Plays the Classic rules' decisions out on the scene's pieces. Events gather in strokeEvents from
 * beginStroke on; endStroke adds the pieces that left the board, has ClassicRules resolve the list
 * against the shared game state, then moves pieces, copies the scores to GlobalGameManager and
 * announces the outcome. The rack recorded in start is the list of pieces and home places the
 * other steps rely on, so start must run first. A pocketed striker stays in takenStriker_ until
 * restoreStriker.
 */
#include "match/classic_referee.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene.h"
#include "frontend/tags.h"
#include "frontend/texts.h"
#include "match/board_geometry.h"
#include "match/global_game_manager.h"
#include "match/piece_behaviour.h"

namespace {

using geometry::kBoardCenterY;
using geometry::kManRadius;
using geometry::kPieceZ;
using geometry::kSurfaceHalf;

// The centre circle, where returned pieces are put down.
constexpr float kCentreCircle = 1.6f;

// The words of the display language now.
const TextTable& texts() { return shownTexts(); }

// A piece out of play may still be active, merely hidden and kinematic, so activeSelf alone is not
// enough. A true result also guarantees a rigid body, which boardAtRest relies on.
bool inPlay(const engine::SceneObject& piece) {
  const auto* renderer = piece.getComponent<engine::Renderer>();
  const auto* body = piece.getComponent<engine::RigidBody>();
  return piece.activeSelf() && renderer != nullptr && renderer->shown() && body != nullptr && !body->isKinematic;
}

// Judges the centre alone: x beyond ±9.65, or y outside -8.455 to 10.845. A centre exactly on the
// edge is still on the board.
bool offBoard(engine::Vec3 p) {
  return std::fabs(p.x) > kSurfaceHalf || std::fabs(p.y - kBoardCenterY) > kSurfaceHalf;
}

// Taking an object out leaves it active, so its components can still be reached and it can be
// brought back.
void setInPlay(engine::SceneObject& o, bool playing) {
  if (playing && !o.activeSelf()) o.setActive(true);
  if (auto* renderer = o.getComponent<engine::Renderer>()) renderer->setShown(playing);
  if (auto* body = o.getComponent<engine::RigidBody>()) {
    // Motion is cleared in both directions, so a returning piece does not carry on with the speed
    // it had when it was taken.
    body->setVelocity({0, 0, 0});
    body->setAngularVelocity(0);
    body->setIsKinematic(!playing);
  }
  if (auto* collider = o.getComponent<engine::Collider>()) collider->setEnabled(playing);
}

std::string_view colourName(ManColour colour) {
  return colour == ManColour::White ? texts().classicWhite : texts().classicBlack;
}

}  // namespace

// Clears the records only. The rack, the pieces' places and a taken striker are left as they are.
void ClassicReferee::resetGame() {
  game = ClassicGame{};
  strokeEvents.clear();
  lastStroke = ClassicStroke{};
  menOnBoardAtEnd.clear();
  fouls = 0;
  strokes = 0;
}

bool ClassicReferee::boardAtRest() const {
  constexpr float kRest = 0.05f;
  for (const RackPlace& place : rack_) {
    if (!inPlay(*place.piece)) continue;
    const auto* body = place.piece->getComponent<engine::RigidBody>();
    if (body->velocity().length() > kRest) return false;
  }
  // A taken striker is passed over here, as pieces out of play are above.
  if (engine::SceneObject* striker = this->striker(); striker != nullptr && takenStriker_ == nullptr) {
    const auto* body = striker->getComponent<engine::RigidBody>();
    if (body != nullptr && striker->activeInHierarchy() && body->velocity().length() > kRest) return false;
  }
  return true;
}

void ClassicReferee::beginStroke() { strokeEvents.clear(); }

void ClassicReferee::note(StrokeEvent event) { strokeEvents.push_back(event); }

// Picks the side's own man nearest to `from`; on equal distances the first one found stays. With
// none in play it falls back to whatever carries the ball tag, so the result can be another
// colour, the queen or null.
engine::SceneObject* ClassicReferee::straightShotTarget(engine::Scene& scene, MatchSide side, engine::Vec3 from) {
  const PieceKind own = ClassicRules::manOf(colourOf(side));
  engine::SceneObject* best = nullptr;
  float bestDistance = 0;
  for (engine::SceneObject* o : scene.findAllWithTag(tag::kBall)) {
    const auto* behaviour = o->getComponent<PieceBehaviour>();
    if (behaviour == nullptr || behaviour->rules().kind != own || !inPlay(*o)) continue;
    const float d = engine::distance(o->position(), from);
    if (best == nullptr || d < bestDistance) {
      best = o;
      bestDistance = d;
    }
  }
  return best != nullptr ? best : scene.findWithTag(tag::kBall);
}

engine::SceneObject* ClassicReferee::striker() const {
  const auto* manager = object().getComponent<GlobalGameManager>();
  return manager != nullptr ? manager->Striker : nullptr;
}

void ClassicReferee::start() {
  rack_.clear();
  for (engine::SceneObject* o : scene().findAllWithTag(tag::kBall)) {
    // Requiring a PieceBehaviour here is what lets the later loops use it without a null check.
    // The positions are those at start, and rerack returns the pieces to them.
    if (o->getComponent<PieceBehaviour>() != nullptr) rack_.push_back({o, o->position()});
  }
}

void ClassicReferee::update() {
  if (GlobalGameManager::ruleSet != RuleSet::Classic) return;
  // Repeated on each update, so an object that something else switches on again is hidden once
  // more.
  for (engine::SceneObject* o : hiddenInClassic) {
    if (o != nullptr && o->activeSelf()) o->setActive(false);
  }
  if (noticeLeft_ > 0) {
    noticeLeft_ -= clock().deltaTime();
    if (noticeLeft_ <= 0 && notice != nullptr) notice->setShown(false);
  }
  showPanels();
}

void ClassicReferee::showPanels() {
  // Writes a label only when its text differs, and skips labels that are not set.
  const auto show = [](engine::TextLabel* label, const std::string& text) {
    if (label == nullptr) return;
    if (label->text != text) label->text = text;
    if (!label->shown()) label->setShown(true);
  };
  const ManColour one = colourOf(MatchSide::One);
  const ManColour two = colourOf(MatchSide::Two);
  show(side1Colour, std::string(colourName(one)));
  show(side2Colour, std::string(colourName(two)));
  // Numbers in the digits of the display language, as every other screen writes them.
  show(side1Men, numberText(texts(), ClassicRules::menLeft(game, one)));
  show(side2Men, numberText(texts(), ClassicRules::menLeft(game, two)));
  show(boardLabel, std::string(texts().classicBoard) + " " + numberText(texts(), game.board));
}

// A new notice replaces the current one and restarts its time. The text is logged even when there
// is no label to show it.
void ClassicReferee::showNotice(const std::string& text) {
  engine::log::info("Classic: " + text);
  if (notice == nullptr) return;
  notice->text = text;
  notice->setShown(true);
  noticeLeft_ = kNoticeSeconds;
}

void ClassicReferee::turnEnded(MatchSide side) {
  if (!ClassicRules::endTurn(game, side)) return;
  putBack(PieceKind::Queen);
  showNotice(std::string(texts().classicQueenReturned));
}

void ClassicReferee::takeStriker(engine::SceneObject& striker) {
  // Remembering the striker keeps notePiecesOffBoard from also recording it as having left the
  // board in the same stroke.
  takenStriker_ = &striker;
  setInPlay(striker, false);
  note({StrokeEventKind::StrikerPocketed, PieceKind::WhiteMan});
}

// Does nothing if no striker was taken. Placing it is left to the caller, since its position is
// not changed here.
void ClassicReferee::restoreStriker() {
  if (takenStriker_ == nullptr) return;
  engine::SceneObject& striker = *takenStriker_;
  takenStriker_ = nullptr;
  if (auto* renderer = striker.getComponent<engine::Renderer>()) renderer->setShown(true);
  if (auto* body = striker.getComponent<engine::RigidBody>()) body->setIsKinematic(false);
  if (auto* collider = striker.getComponent<engine::Collider>()) collider->setEnabled(true);
}

// Taking a piece out of play as it is noted means a second call does not record it again. The
// striker is just noted and stays as it is.
void ClassicReferee::notePiecesOffBoard() {
  for (const RackPlace& place : rack_) {
    engine::SceneObject& piece = *place.piece;
    if (!inPlay(piece) || !offBoard(piece.position())) continue;
    const auto* behaviour = piece.getComponent<PieceBehaviour>();
    setInPlay(piece, false);
    piece.setTag(tag::kPocketedBall);
    note({StrokeEventKind::LeftBoard, behaviour->rules().kind});
  }
  if (engine::SceneObject* striker = this->striker(); striker != nullptr && takenStriker_ == nullptr) {
    if (offBoard(striker->position())) note({StrokeEventKind::StrikerLeftBoard, PieceKind::WhiteMan});
  }
}

// Needs a radius above zero, since it is also the step between rings. With 0.415 the rings hold 1,
// 7, 13 and 19 places. If one man sits on the centre spot, centres must be 0.85 apart, so the
// rings at 0.415 and 0.83 fail and the first place at 1.245 is taken.
engine::Vec3 ClassicReferee::freeCentrePlace(float radius) const {
  // Rings round the centre spot, nearest first, until a place clear of every piece in play.
  const auto clear = [&](engine::Vec2 at) {
    for (const RackPlace& place : rack_) {
      if (!inPlay(*place.piece)) continue;
      const engine::Vec3 p = place.piece->position();
      if (std::hypot(p.x - at.x, p.y - at.y) < 2 * radius + 0.02f) return false;
    }
    return true;
  };
  for (float r = 0; r <= kCentreCircle * 3; r += radius) {
    const int steps = r == 0 ? 1 : static_cast<int>(std::ceil(2 * engine::kPi * r / radius));
    for (int k = 0; k < steps; ++k) {
      const float a = 2 * engine::kPi * static_cast<float>(k) / static_cast<float>(steps);
      const engine::Vec2 at{r * std::cos(a), kBoardCenterY + r * std::sin(a)};
      if (clear(at)) return {at.x, at.y, kPieceZ};
    }
  }
  // With every place blocked the centre spot is used even though it is occupied.
  return {0, kBoardCenterY, kPieceZ};
}

// Returns one piece per call, the first of that kind out of play; a kind listed twice needs two
// calls.
void ClassicReferee::putBack(PieceKind kind) {
  for (const RackPlace& place : rack_) {
    engine::SceneObject& piece = *place.piece;
    const auto* behaviour = piece.getComponent<PieceBehaviour>();
    if (behaviour->rules().kind != kind || inPlay(piece)) continue;
    const auto* circle = piece.getComponent<engine::CircleCollider>();
    // The place is chosen while the piece is still out of play, so it does not block itself, and
    // its collider comes on at the new spot.
    piece.setPosition(freeCentrePlace(circle != nullptr ? circle->worldRadius() : kManRadius));
    setInPlay(piece, true);
    piece.setTag(tag::kBall);
    return;
  }
}

void ClassicReferee::rerack() {
  for (const RackPlace& place : rack_) {
    place.piece->setPosition(place.position);
    setInPlay(*place.piece, true);
    place.piece->setTag(tag::kBall);
  }
}

ClassicStroke ClassicReferee::endStroke(MatchSide shooter) {
  notePiecesOffBoard();
  // Kept because resolving the stroke may move the game on to the next board, while the loser's
  // colour and the notice belong to the board just finished.
  const int boardBefore = game.board;
  lastStroke = ClassicRules::resolveStroke(game, shooter, strokeEvents);
  ++strokes;
  strokeEvents.clear();
  const ClassicStroke& s = lastStroke;
  if (s.foul != ClassicFoul::None) ++fouls;
  if (s.boardOver) {
    const PieceKind loserMan =
        ClassicRules::manOf(ClassicRules::colourOf(ClassicRules::otherSide(s.board.winner), boardBefore));
    // The loser's men must be counted before rerack, which puts every piece back in play.
    int onBoard = 0;
    for (const RackPlace& place : rack_) {
      if (inPlay(*place.piece) && place.piece->getComponent<PieceBehaviour>()->rules().kind == loserMan) ++onBoard;
    }
    menOnBoardAtEnd.push_back(onBoard);
    rerack();
  } else {
    // Needed only while the board goes on; after a finished board rerack has already returned
    // everything.
    for (PieceKind kind : s.toCentre) putBack(kind);
  }
  GlobalGameManager::WhiteGeeti = game.side1Points;
  GlobalGameManager::opponentGoals = game.side2Points;

  const TextTable& t = texts();
  std::string what;
  const auto add = [&what](std::string_view part) {
    if (!what.empty()) what += "  ";
    what += part;
  };
  if (s.foul != ClassicFoul::None) add(t.classicFoul);
  if (s.duesOwed > 0) add(t.classicDue);
  if (s.queenCovered) add(t.classicQueenCovered);
  if (s.queenReturned) add(t.classicQueenReturned);
  if (s.boardOver) {
    const bool two = GlobalGameManager::gameMode == 1;
    const std::string_view winner = s.board.winner == MatchSide::One ? (two ? t.player1 : t.classicYou)
                                                                     : (two ? t.player2 : t.computer);
    add(std::string(t.classicBoard) + " " + numberText(t, boardBefore) + ": " + std::string(winner) + " +" +
        numberText(t, s.board.points));
  }
  // A stroke with nothing to report leaves an earlier notice showing until its time runs out.
  if (!what.empty()) showNotice(what);
  return s;
}
