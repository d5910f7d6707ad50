#include "play/aim_guide.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "frontend/tags.h"
#include "profile/profile_keys.h"
#include "match/global_game_manager.h"
#include "play/player_controller.h"

namespace {

using engine::Vec2;

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

void setShown(engine::SceneObject* o, bool shown) {
  if (o == nullptr) return;
  if (auto* r = o->getComponent<engine::Renderer>(); r != nullptr && r->shown() != shown) r->setShown(shown);
}

// Depth of the dots: over the board and the pieces, under the arrow.
constexpr float kDotZ = -1.2f;

}  // namespace

AimGuide::Contact AimGuide::firstContact(const BoardCopy& board, Vec2 from, Vec2 heading) {
  Contact c;
  float best = 1e9f;
  const float rS = board.striker.radius;
  for (size_t i = 0; i < board.pieces.size(); ++i) {
    // |from + t·heading − centre| = rS + r, the smaller root ahead.
    const BoardCopy::Piece& p = board.pieces[i];
    const Vec2 off{from.x - p.position.x, from.y - p.position.y};
    const float reach = rS + p.radius;
    const float b = dot(off, heading);
    const float q = dot(off, off) - reach * reach;
    const float disc = b * b - q;
    if (disc < 0) continue;
    float t = -b - std::sqrt(disc);
    if (q < 0) t = 0;  // already touching: that piece is met at once
    if (t < 0 || t >= best) continue;
    if (q < 0 && b >= 0) continue;  // touching but moving away from it
    best = t;
    c.found = true;
    c.piece = static_cast<int>(i);
  }
  for (const BoardCopy::Rail& r : board.rails) {
    // The slab test against the rail's box widened by the striker's radius.
    float enter = -1e9f, leave = 1e9f;
    bool misses = false;
    const float lo[2] = {r.center.x - r.halfExtents.x - rS, r.center.y - r.halfExtents.y - rS};
    const float hi[2] = {r.center.x + r.halfExtents.x + rS, r.center.y + r.halfExtents.y + rS};
    const float o[2] = {from.x, from.y}, d[2] = {heading.x, heading.y};
    for (int k = 0; k < 2 && !misses; ++k) {
      if (std::fabs(d[k]) < 1e-7f) {
        misses = o[k] < lo[k] || o[k] > hi[k];
        continue;
      }
      float t1 = (lo[k] - o[k]) / d[k], t2 = (hi[k] - o[k]) / d[k];
      if (t1 > t2) std::swap(t1, t2);
      enter = std::max(enter, t1);
      leave = std::min(leave, t2);
    }
    if (misses || enter > leave || leave < 0) continue;
    const float t = std::max(0.0f, enter);
    if (t >= best) continue;
    best = t;
    c.found = true;
    c.piece = -1;
  }
  if (!c.found) return c;
  c.strikerAt = {from.x + heading.x * best, from.y + heading.y * best};
  if (c.piece >= 0) {
    // A disc struck by another sets off along the line of their centres.
    const Vec2 centre = board.pieces[static_cast<size_t>(c.piece)].position;
    const Vec2 n{centre.x - c.strikerAt.x, centre.y - c.strikerAt.y};
    const float l = std::sqrt(dot(n, n));
    c.pieceHeading = l > 1e-6f ? Vec2{n.x / l, n.y / l} : heading;
  }
  return c;
}

void AimGuide::awake() {
  hidden_ = profile::readInt(prefs(), profile::kHideAimGuide) == 1;
  hideAll();
}

void AimGuide::hideAll() {
  showing_ = false;
  for (engine::SceneObject* d : strikerDots) setShown(d, false);
  for (engine::SceneObject* d : pieceDots) setShown(d, false);
}

void AimGuide::place(const std::vector<engine::SceneObject*>& dots, Vec2 from, Vec2 heading, float length,
                     float spacing, float z) {
  for (size_t i = 0; i < dots.size(); ++i) {
    // The first dot a little out from the start, so the line begins at the disc's edge.
    const float at = spacing * (static_cast<float>(i) + 0.5f);
    const bool shown = at <= length;
    if (shown) dots[i]->setPosition({from.x + heading.x * at, from.y + heading.y * at, z});
    setShown(dots[i], shown);
  }
}

void AimGuide::lateUpdate() {
  // Found at the first frame: the scene's builder sets the match state's striker after this
  // object is made.
  if (manager_ == nullptr)
    if (engine::SceneObject* gc = scene().findWithTag(tag::kGameController)) manager_ = gc->getComponent<GlobalGameManager>();
  if (manager_ != nullptr) striker_ = manager_->Striker;
  const auto* control =
      striker_ != nullptr && striker_->activeInHierarchy() ? striker_->getComponent<playerController>() : nullptr;
  if (hidden_ || control == nullptr || !control->enabled() || !control->aiming() || !playerController::canShoot) {
    if (showing_) hideAll();
    return;
  }
  if (!railsCopied_) {
    const BoardCopy copy = BoardCopy::fromScene(scene());
    board_.rails = copy.rails;
    railsCopied_ = true;
  }
  if (const auto* circle = striker_->getComponent<engine::CircleCollider>()) board_.striker.radius = circle->worldRadius();
  // The pieces in play now, in the storage kept from the last frame.
  board_.pieces.clear();
  if (manager_ != nullptr)
      for (engine::SceneObject* o : manager_->geetiyan) {
        if (o == nullptr || !o->activeInHierarchy()) continue;
        const auto* circle = o->getComponent<engine::CircleCollider>();
        const auto* body = o->getComponent<engine::RigidBody>();
        if (circle == nullptr || body == nullptr || !circle->enabled() || body->isKinematic) continue;
        BoardCopy::Piece p;
        p.position = o->position().xy();
        p.radius = circle->worldRadius();
        p.objectId = o->id();
        board_.pieces.push_back(p);
      }
  // The shot goes against the pull, in the board's plane.
  const engine::Vec3 pull = control->shootDirectionVector;
  const float l = std::hypot(pull.x, pull.y);
  if (l < 1e-6f) {
    hideAll();
    return;
  }
  const Vec2 heading{-pull.x / l, -pull.y / l};
  const Vec2 from = striker_->position().xy();
  shown_ = firstContact(board_, from, heading);
  showing_ = true;
  const float run = shown_.found ? std::hypot(shown_.strikerAt.x - from.x, shown_.strikerAt.y - from.y) : 0;
  place(strikerDots, from, heading, run, kDotSpacing, kDotZ);
  if (shown_.found && shown_.piece >= 0) {
    // From the piece's rim, so that the line shows beside it rather than under it.
    const BoardCopy::Piece& p = board_.pieces[static_cast<size_t>(shown_.piece)];
    const Vec2 rim{p.position.x + shown_.pieceHeading.x * p.radius, p.position.y + shown_.pieceHeading.y * p.radius};
    place(pieceDots, rim, shown_.pieceHeading, kPieceLineLength, kPieceDotSpacing, kDotZ);
  } else {
    for (engine::SceneObject* d : pieceDots) setShown(d, false);
  }
}
