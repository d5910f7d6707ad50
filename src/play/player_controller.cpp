#include "play/player_controller.h"

#include <cstdio>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "frontend/tags.h"
#include "frontend/teams_manager.h"
#include "match/global_game_manager.h"
#include "play/mouse_follow.h"
#include "profile/profile_keys.h"

thread_local bool playerController::canShoot = true;
thread_local int playerController::shotsFired = 0;

namespace {

const std::string kSide1Tag = tag::kPlayer;
const std::string kSide2Tag = tag::kPlayer2;

void setRendererShown(engine::SceneObject* object, bool shown) {
  if (object == nullptr) return;
  if (auto* r = object->getComponent<engine::Renderer>()) r->setShown(shown);
}

}  // namespace

float playerController::scaleFactorForPull(float safeDistance) {
  return 2.2f * std::log2(1.0f + safeDistance / 2.0f);
}

float playerController::powerFactor(float shotPower) { return shotPower / 50.0f + 7.0f; }

std::string_view playerController::flagKeyForTag(const std::string& tag) {
  // Each side shoots with its own team's power; side 2's team is saved under "Player2Flag".
  return tag == kSide2Tag ? profile::kPlayer2Flag : profile::kPlayerFlag;
}

void playerController::awake() {
  engine::Scene& s = scene();
  helperBegin = s.findWithTag(tag::kMouseHelperBegin);
  helperEnd = s.findWithTag(tag::kMouseHelperEnd);
  arrowPlane = s.findWithTag(tag::kHelperArrow);
  gameController = s.findWithTag(tag::kGameController);
  shootCircle = s.findWithTag(tag::kShootCircle);
  pwr = 0.1f;
  currentDistance = 0;
  shootDirectionVector = {};
  canShoot = true;
  showAim(false);
}

void playerController::onDisable() {
  // The turn can pass in the middle of a drag (its shot clock ran out); the release then never
  // comes, so the aim must not stay on the board through the other side's turn.
  showAim(false);
}

void playerController::start() {
  // Names side 1's turn as the match begins. A unit whose start comes late (first shown on side
  // 2's turn) must not take that turn's name away, or side 2's pockets would score for side 1.
  if (!GlobalGameManager::opponentsTurn) GlobalGameManager::whosTurn = "player";
}

bool playerController::isMyTurn() const {
  const std::string& tag = object().tag();
  return (GlobalGameManager::playersTurn && tag == kSide1Tag) ||
         (GlobalGameManager::opponentsTurn && tag == kSide2Tag);
}

void playerController::showAim(bool shown) {
  aimShown_ = shown;
  setRendererShown(arrowPlane, shown);
  setRendererShown(shootCircle, shown);
}

void playerController::update() {
  if (selectionCircle == nullptr) return;
  setRendererShown(selectionCircle, isMyTurn() && !GlobalGameManager::goalHappened);
}

void playerController::onPointerDrag() {
  if (!canShoot || !isMyTurn() || helperBegin == nullptr) return;
  // Bring the pointer marker to this frame's pointer first: the drag is handled before the
  // frame's updates, and the aim must follow the pointer without a frame of lag.
  if (auto* follower = helperBegin->getComponent<mouseFollow>()) follower->follow();

  const engine::Vec3 B = helperBegin->position();
  const engine::Vec3 U = object().position();
  const engine::Vec3 d = B - U;
  const float length = d.length();
  currentDistance = length;
  safeDistance = currentDistance <= GlobalGameManager::maxDistance ? currentDistance
                                                                   : GlobalGameManager::maxDistance;
  pwr = kPowerPerUnit * std::fabs(safeDistance);
  // With the marker on the unit itself the direction is undefined: the arrow, the ring, the
  // target marker and the direction keep their last placement (no shot can follow from such a
  // frame: a release needs kMinimumPull).
  if (length <= 1e-5f) return;
  manageArrowTransform();
  const engine::Vec3 dir = d / length;
  if (helperEnd != nullptr) {
    engine::Vec3 end = U - dir * currentDistance;
    end.z = kTargetMarkerZ;
    helperEnd->setPosition(end);
  }
  shootDirectionVector = dir;
}

void playerController::manageArrowTransform() {
  const engine::Vec3 B = helperBegin->position();
  const engine::Vec3 U = object().position();
  const engine::Vec3 d = B - U;
  const float length = d.length();
  if (length <= 1e-5f) return;  // see onPointerDrag: keep the last placement
  showAim(true);

  if (arrowPlane != nullptr) {
    engine::Vec3 arrow;
    if (currentDistance <= GlobalGameManager::maxDistance)
      arrow = {2 * U.x - B.x, 2 * U.y - B.y, kArrowZ};
    else {
      arrow = U - (d / length) * GlobalGameManager::maxDistance;
      arrow.z = kArrowZ;
    }
    arrowPlane->setPosition(arrow);
    // The arrow (drawn pointing along its local x) is an object of its own, so its world
    // heading is the shot's heading, -d in the board plane, whatever the unit's own turn: a
    // striker left spinning by its last shot must not turn the next aim.
    const float roll = std::atan2(-d.y, -d.x) * engine::kRadToDeg;
    arrowPlane->setEulerAngles({0, 0, roll});
  }
  if (shootCircle != nullptr) shootCircle->setPosition(U + engine::Vec3{0, 0, kRingLift});

  const float k = scaleFactorForPull(safeDistance);
  if (arrowPlane != nullptr) arrowPlane->setLocalScale({1 + k, 1 + k, 0.001f});
  if (shootCircle != nullptr) shootCircle->setLocalScale({1 + 3 * k, 1 + 3 * k, 0.001f});
  // Formatted into a buffer: this runs every frame of a drag and must not allocate.
  char line[48];
  std::snprintf(line, sizeof line, "%f  ye x hai", static_cast<double>(k));
  engine::log::info(line);
}

void playerController::onPointerUp() {
  const std::string& tag = object().tag();
  if ((GlobalGameManager::playersTurn && tag == kSide2Tag) ||
      (GlobalGameManager::opponentsTurn && tag == kSide1Tag) || currentDistance < kMinimumPull) {
    showAim(false);
    return;
  }
  if (!canShoot) return;
  canShoot = false;
  showAim(false);

  const float P = TeamsManager::getTeamSettings(prefs().getInt(flagKeyForTag(tag), 0)).x;
  const engine::Vec3 impulse = shootDirectionVector * pwr * (-1.0f) * powerFactor(P);
  engine::log::info("shoot power: " + std::to_string(impulse.length()));
  if (auto* body = object().getComponent<engine::RigidBody>()) body->addImpulse(impulse);
  ++shotsFired;

  auto* manager = gameController != nullptr ? gameController->getComponent<GlobalGameManager>() : nullptr;
  if (manager == nullptr) return;
  if (GlobalGameManager::gameMode == 0)
    startTask(manager->managePostShoot(tag::kPlayer));
  else if (GlobalGameManager::gameMode == 1)
    startTask(manager->managePostShoot(tag));
  else
    return;
  engine::log::info("Idhr");
}
