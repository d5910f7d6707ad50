#include "match/piece_behaviour.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "frontend/tags.h"
#include "match/classic_referee.h"
#include "match/global_game_manager.h"
#include "match/match_figures.h"
#include "match/pocket_script.h"

void PieceBehaviour::awake() {
  gameController = scene().findWithTag(tag::kGameController);
  body_ = nullptr;
}

engine::RigidBody* PieceBehaviour::body() {
  // Components are never taken off an object, so the one found stays this piece's.
  if (body_ == nullptr) body_ = object().getComponent<engine::RigidBody>();
  return body_;
}

void PieceBehaviour::update() {
  manageBallFriction();
  // Kept for the pocket's catch. A frame without a physics step (a fast display) leaves the
  // piece where it was and keeps the history as it is.
  engine::RigidBody* body = this->body();
  if (!body) return;
  const engine::Vec3 p = object().position();
  const engine::Vec3 v = body->velocity();
  if (stepStarts_[0].known && p == stepStarts_[0].position && v == stepStarts_[0].velocity) return;
  stepStarts_[1] = stepStarts_[0];
  stepStarts_[0] = StepStart{true, p, v};
}

bool PieceBehaviour::caughtOnItsWay(const PocketScript& hole) const {
  // A piece moved by code since (put back on its spot, set up by a test) did not travel from
  // there: a step's start must lie within the way it could have come since.
  constexpr float kMostSeconds = 0.15f;
  const engine::Vec3 now = object().position();
  for (const StepStart& s : stepStarts_) {
    if (!s.known) continue;
    if (engine::distance(s.position, now) > s.velocity.length() * kMostSeconds + 0.05f) continue;
    if (hole.catchesStepFrom(s.position, s.velocity)) return true;
  }
  return false;
}

void PieceBehaviour::manageBallFriction() {
  engine::RigidBody* body = this->body();
  if (!body) return;
  ballSpeed = body->velocity().length();
  const float drag = ballSpeed < kSlowSpeed ? kSlowDrag : kGlideDrag;
  if (body->drag != drag) body->setDrag(drag);
}

void PieceBehaviour::lateUpdate() {
  // Only a piece that left the plane is moved: setting the position also teleports the body,
  // which an unchanged position need not do.
  engine::Vec3 p = object().position();
  if (p.z != kBoardZ) {
    p.z = kBoardZ;
    object().setPosition(p);
  }
}

void PieceBehaviour::onCollisionEnter(const engine::Collision& collision) {
  if (collision.other && collision.other->compareTag(tag::kGatePost)) playSfx(ballHitPost);
  // Struck by another piece or the striker: its way since those steps began is no longer straight.
  else stepStarts_[0].known = stepStarts_[1].known = false;
}

void PieceBehaviour::playSfx(engine::AudioClip _clip) {
  auto* source = object().getComponent<engine::AudioSource>();
  if (!source || source->isPlaying()) return;
  source->clip = std::move(_clip);
  source->play();
}

void PieceBehaviour::startPocketingSequence() {
  GlobalGameManager* manager = gameController ? gameController->getComponent<GlobalGameManager>() : nullptr;
  if (manager) startTask(manager->managePostGoal(object().tag()));
}

int PieceBehaviour::points() const { return GlobalGameManager::rules().pointsOf(rules_.kind); }

void PieceBehaviour::scorePocketing() {
  MatchTally tally = GlobalGameManager::tally();
  const PocketingCredit credit =
      GlobalGameManager::rules().creditPocketing(tally, rules_.kind, turnNameOf(GlobalGameManager::whosTurn));
  GlobalGameManager::setTally(tally);
  if (credit.queenCovered) engine::log::info("Queen Coverd");
  if (credit.queenPocketed) engine::log::info("Queen Potted");
  // For the result screen: which side pocketed which piece.
  MatchFigures::credit(credit.side == MatchSide::One ? 1 : credit.side == MatchSide::Two ? 2 : 0,
                       rules_.kind == PieceKind::WhiteMan, rules_.kind == PieceKind::Queen);
  if (credit.side == MatchSide::None) return;
  startPocketingSequence();
  if (credit.side != MatchSide::One) return;
  if (credit.queenPocketed) {
    engine::log::info("Queen Potted");
  } else {
    engine::log::info(std::string(rules_.scoreLogPrefix) + std::to_string(GlobalGameManager::WhiteGeeti));
  }
}

void PieceBehaviour::takeOutOfPlay() {
  ++pocketings_;
  if (auto* renderer = object().getComponent<engine::Renderer>()) renderer->setShown(false);
  if (auto* body = object().getComponent<engine::RigidBody>()) {
    body->setVelocity({0, 0, 0});
    body->setAngularVelocity(0);
    body->setIsKinematic(true);
  }
  if (rules_.retagWhenPocketed) object().setTag(tag::kPocketedBall);
}

void PieceBehaviour::onTriggerEnter(engine::Collider& other) {
  const engine::SceneObject& trigger = other.object();
  const bool pocket = trigger.compareTag(tag::kPlayerGoalTrigger) || trigger.compareTag(tag::kOpponentGoalTrigger);
  // A fast piece that only grazes the hole rattles out and plays on.
  const auto* hole = trigger.getComponent<PocketScript>();
  if (pocket && hole != nullptr && !hole->catches(object()) && !caughtOnItsWay(*hole)) return;
  if (pocket && GlobalGameManager::gameIsFinished) {
    // A piece still rolling when the match clock ended the match drops in quietly: the result
    // is decided, so no points, no banner and no cheer over the status screen.
    takeOutOfPlay();
    if (auto* collider = object().getComponent<engine::Collider>()) collider->setEnabled(false);
    startTask(wait(pocketings_));
    return;
  }
  if (trigger.compareTag(tag::kPlayerGoalTrigger) && GlobalGameManager::ruleSet == RuleSet::Classic) {
    // The stroke's verdict comes when it has settled; every pocketed piece may come back (dues,
    // fouls, the queen), so each waits out of play under the pocketed tag.
    ClassicReferee::note({StrokeEventKind::Pocketed, rules_.kind});
    takeOutOfPlay();
    object().setTag(tag::kPocketedBall);
    if (auto* collider = object().getComponent<engine::Collider>()) collider->setEnabled(false);
    startTask(wait(pocketings_));
    return;
  }
  if (trigger.compareTag(tag::kPlayerGoalTrigger)) {
    scorePocketing();
    takeOutOfPlay();
    if (auto* collider = object().getComponent<engine::Collider>()) collider->setEnabled(false);
    startTask(wait(pocketings_));
  } else if (trigger.compareTag(tag::kOpponentGoalTrigger)) {
    startPocketingSequence();
    takeOutOfPlay();
    // Any piece that vanishes this way is out for good, the queen too.
    object().setTag(tag::kPocketedBall);
    startTask(wait(pocketings_));
  }
}

engine::Task PieceBehaviour::wait(int pocketing) {
  co_await engine::WaitSeconds{rules_.outOfPlaySeconds};
  // A queen put back on its spot in the meantime is a full piece again: the wait of her earlier
  // drop must not take her off the board (the match could then never reach its last piece).
  // If she dropped again, the newer drop's own wait takes her out in its time.
  if (pocketing != pocketings_) co_return;
  const auto* renderer = object().getComponent<engine::Renderer>();
  if (renderer && renderer->shown()) co_return;
  object().setActive(false);
}

void PieceBehaviour::DistanceCalculator() {
  if (striker) distance = engine::distance(striker->position(), object().position());
}
