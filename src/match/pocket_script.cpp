#include "match/pocket_script.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "frontend/tags.h"
#include "engine/scene/scene.h"
#include "match/board_feel.h"
#include "match/board_geometry.h"
#include "match/classic_referee.h"
#include "match/global_game_manager.h"

bool PocketScript::catches(engine::Vec2 offset, engine::Vec2 velocity, engine::Vec2 corner, float cornerReach) {
  const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
  const float holeTime = BoardFeel::kDropSeconds;
  // Slower than this, any path across the hole is long enough to fall.
  if (speed * holeTime < 1e-4f) return true;
  const engine::Vec2 heading{velocity.x / speed, velocity.y / speed};
  // The path's nearest approach to the hole's centre, and the half chord it runs over the hole.
  const float along = -(offset.x * heading.x + offset.y * heading.y);
  const float missX = offset.x + heading.x * along;
  const float missY = offset.y + heading.y * along;
  const float miss2 = missX * missX + missY * missY;
  const float r2 = BoardFeel::kHoleRadius * BoardFeel::kHoleRadius;
  if (miss2 >= r2) return false;  // only the piece's rim crossed the hole
  const float halfChord = std::sqrt(r2 - miss2);
  // Where along the path (from the nearest approach) the centre leaves the hole, or meets the
  // rails behind it first.
  float leave = halfChord;
  const float headingX = corner.x * heading.x, headingY = corner.y * heading.y;
  if (headingX > 0) leave = std::min(leave, (cornerReach - corner.x * missX) / headingX);
  if (headingY > 0) leave = std::min(leave, (cornerReach - corner.y * missY) / headingY);
  leave = std::max(leave, -halfChord);
  if (leave < halfChord) {
    // It meets the rails over the hole. Deep in the hole it is stopped there and drops, however
    // fast; at the hole's jaw it bounces back out unless it was slow enough to fall first.
    const float atX = missX + heading.x * leave, atY = missY + heading.y * leave;
    if (atX * atX + atY * atY <= BoardFeel::kJawRadius * BoardFeel::kJawRadius) return true;
  }
  // The whole crossing counts: a step may report the entry a little after the rim was crossed.
  return (leave + halfChord) / speed >= holeTime;
}

bool PocketScript::catchesStep(engine::Vec2 from, engine::Vec2 velocity, engine::Vec2 corner, float cornerReach) {
  // Only a man then moving towards the hole: a man at rest or moving away is judged by where
  // it is now (catches above treats a still centre as over the hole).
  const float speed2 = velocity.x * velocity.x + velocity.y * velocity.y;
  if (speed2 < 1e-6f || from.x * velocity.x + from.y * velocity.y >= 0) return false;
  return catches(from, velocity, corner, cornerReach);
}

bool PocketScript::catches(const engine::SceneObject& piece) const {
  const engine::Vec3 p = piece.position();
  const engine::Vec3 c = object().position();
  const auto* body = piece.getComponent<engine::RigidBody>();
  const engine::Vec3 v = body ? body->velocity() : engine::Vec3{};
  // The entry is reported after the physics step that found it, by when a fast man may already
  // have struck the rails behind the hole and turned back: its path is judged both ways.
  return catches({p.x - c.x, p.y - c.y}, {v.x, v.y}, corner, cornerReach) ||
         catches({p.x - c.x, p.y - c.y}, {-v.x, -v.y}, corner, cornerReach);
}

bool PocketScript::catchesStepFrom(engine::Vec3 from, engine::Vec3 velocity) const {
  const engine::Vec3 c = object().position();
  return catchesStep({from.x - c.x, from.y - c.y}, {velocity.x, velocity.y}, corner, cornerReach);
}

bool PocketScript::isStriker(const engine::SceneObject& o) {
  return o.compareTag(tag::kPlayer) || o.compareTag(tag::kPlayer2);
}

void PocketScript::takeStriker(engine::SceneObject& striker) {
  // The striker is wider than a man: its centre must go further over the hole before its edge
  // meets the rails behind it.
  const auto* circle = striker.getComponent<engine::CircleCollider>();
  const float wider = circle != nullptr ? circle->worldRadius() - geometry::kManRadius : 0;
  const engine::Vec3 p = striker.position();
  const engine::Vec3 c = object().position();
  const auto* body = striker.getComponent<engine::RigidBody>();
  const engine::Vec3 v = body ? body->velocity() : engine::Vec3{};
  const float reach = std::max(0.0f, cornerReach - wider);
  if (!catches({p.x - c.x, p.y - c.y}, {v.x, v.y}, corner, reach) &&
      !catches({p.x - c.x, p.y - c.y}, {-v.x, -v.y}, corner, reach))
    return;
  engine::SceneObject* controller = scene().findWithTag(tag::kGameController);
  auto* referee = controller != nullptr ? controller->getComponent<ClassicReferee>() : nullptr;
  if (referee != nullptr) referee->takeStriker(striker);
}

int PocketScript::lightIndexForName(const std::string& pocketName) {
  if (pocketName == "LeftTop") return 0;
  if (pocketName == "RightTop") return 1;
  if (pocketName == "RightBottom") return 2;
  if (pocketName == "LeftBottom") return 3;
  return -1;
}

void PocketScript::onTriggerEnter(engine::Collider& other) {
  if (GlobalGameManager::ruleSet == RuleSet::Classic && isStriker(other.object())) {
    takeStriker(other.object());
    return;
  }
  if (!other.object().compareTag(tag::kBall) || !catches(other.object())) return;
  const int index = lightIndexForName(object().name());
  if (index < 0 || static_cast<size_t>(index) >= lights.size() || !lights[static_cast<size_t>(index)]) return;
  startTask(flash(lights[static_cast<size_t>(index)]));
}

engine::Task PocketScript::flash(engine::SceneObject* light) {
  light->setActive(true);
  co_await engine::WaitSeconds{kLightSeconds};
  light->setActive(false);
}
