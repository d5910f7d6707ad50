#include "match/piece_behaviour.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "match/global_game_manager.h"
#include "match/match_tally.h"
#include "match/pocket_script.h"

void PieceBehaviour::awake() {
  gameController = scene().findWithTag("GameController");
  body_ = nullptr;
}

engine::RigidBody* PieceBehaviour::body() {
  // Components are never taken off an object, so the one found stays this piece's.
  if (body_ == nullptr) body_ = object().getComponent<engine::RigidBody>();
  return body_;
}

void PieceBehaviour::update() { manageBallFriction(); }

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
  if (collision.other && collision.other->compareTag("gatePost")) playSfx(ballHitPost);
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

void PieceBehaviour::scorePocketing() {
  if (rules_.coversQueen && GlobalGameManager::QueenGeeti == 1) {
    GlobalGameManager::QueenGeeti = 2;
    engine::log::info("Queen Coverd");
  }
  GlobalGameManager::TotalPocketedPieces += 1;
  if (rules_.isQueen) {
    GlobalGameManager::QueenGeeti = 1;
    engine::log::info("Queen Potted");
  }
  const std::string& turn = GlobalGameManager::whosTurn;
  const bool sideOne = turn == "player";
  const bool sideTwo = rules_.onlyNamedSides ? turn == "opponent" : !sideOne;
  // White men score 10, black men 5: the points tell the colour.
  MatchTally::credit(sideOne ? 1 : sideTwo ? 2 : 0, rules_.points == 10, rules_.isQueen);
  if (sideOne) {
    startPocketingSequence();
    GlobalGameManager::WhiteGeeti += rules_.points;
    if (rules_.isQueen) {
      engine::log::info("Queen Potted");
    } else {
      engine::log::info(std::string(rules_.scoreLogPrefix) + std::to_string(GlobalGameManager::WhiteGeeti));
    }
  } else if (sideTwo) {
    startPocketingSequence();
    GlobalGameManager::opponentGoals += rules_.points;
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
  if (rules_.retagWhenPocketed) object().setTag("abc");
}

void PieceBehaviour::onTriggerEnter(engine::Collider& other) {
  const engine::SceneObject& trigger = other.object();
  const bool pocket = trigger.compareTag("playerGoalTrigger") || trigger.compareTag("opponentGoalTrigger");
  // A fast piece that only grazes the hole rattles out and plays on.
  const auto* hole = trigger.getComponent<PocketScript>();
  if (pocket && hole != nullptr && !hole->catches(object())) return;
  if (pocket && GlobalGameManager::gameIsFinished) {
    // A piece still rolling when the match clock ended the match drops in quietly: the result
    // is decided, so no points, no banner and no cheer over the status screen.
    takeOutOfPlay();
    if (auto* collider = object().getComponent<engine::Collider>()) collider->setEnabled(false);
    startTask(wait(pocketings_));
    return;
  }
  if (trigger.compareTag("playerGoalTrigger")) {
    scorePocketing();
    takeOutOfPlay();
    if (auto* collider = object().getComponent<engine::Collider>()) collider->setEnabled(false);
    startTask(wait(pocketings_));
  } else if (trigger.compareTag("opponentGoalTrigger")) {
    startPocketingSequence();
    takeOutOfPlay();
    // Any piece that vanishes this way is out for good, the queen too.
    object().setTag("abc");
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
