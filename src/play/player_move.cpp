/*
 * Each frame first puts the handle and button where the current turn needs them, then measures the
 * men from that position, so the order matters. The frame check can hide the button but not show
 * it; showing is left to pointer release, which uses a shorter limit. Dragging changes x alone,
 * while the turn decides y.
 */
#include "play/player_move.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input.h"
#include "engine/scene/scene.h"
#include "match/global_game_manager.h"

namespace {
constexpr int kMenRead = 19;
}

float PlayerMove::baselineYForTurn() {
  return GlobalGameManager::gameMode == 1 && GlobalGameManager::opponentsTurn ? kSide2BaselineY
                                                                              : kSide1BaselineY;
}

void PlayerMove::awake() {
  if (ShootButton != nullptr) {
    buttonHome_ = ShootButton->position();
    haveButtonHome_ = true;
  }
}

void PlayerMove::placeForTurn() {
  const float y = baselineYForTurn();
  engine::Vec3 p = object().position();
  if (p.y != y) {
    p.y = y;
    object().setPosition(p);
  }
  if (ShootButton == nullptr || !haveButtonHome_) return;
  // Starts from the saved home, not the current place, so repeated frames don't flip it back and
  // forth. With a centre at y 1, a home of (3, -4) would mirror to (-3, 6).
  engine::Vec3 b = buttonHome_;
  if (y == kSide2BaselineY)
    b = useSide2ButtonPosition ? side2ButtonPosition : engine::Vec3{-b.x, 2 * kBoardCenterY - b.y, b.z};
  if (!(ShootButton->position() == b)) ShootButton->setPosition(b);
}

// With no men to read, the button keeps its state.
void PlayerMove::checkMen(float limit, bool showOtherwise) {
  if (ShootButton == nullptr) return;
  const engine::Vec3 handle = object().position();
  const int count = std::min<int>(kMenRead, static_cast<int>(Geetiyan.size()));
  for (int i = 0; i < count; ++i) {
    if (Geetiyan[i] == nullptr) continue;
    Distance = engine::distance(Geetiyan[i]->position(), handle);
    if (Distance < limit) {
      ShootButton->setActive(false);
      // Stops at the first close man, or a farther one later in the list would show the button
      // again.
      if (showOtherwise) return;
    } else if (showOtherwise) {
      ShootButton->setActive(true);
    }
  }
}

void PlayerMove::update() {
  placeForTurn();
  checkMen(kHideDistance, false);
}

engine::Vec2 PlayerMove::screenRangeX() const {
  const engine::Camera& cam = scene().camera();
  const float y = object().position().y;
  const float a = cam.worldToScreen({kMinX, y, 0}).x;
  const float b = cam.worldToScreen({kMaxX, y, 0}).x;
  // Sorted because std::clamp needs the lower bound first, whichever way the camera maps x.
  return {std::min(a, b), std::max(a, b)};
}

void PlayerMove::onPointerDrag() {
  const engine::Camera& cam = scene().camera();
  const engine::Vec3 here = object().position();
  const engine::Vec2 range = screenRangeX();
  const float X = std::clamp(input().pointerPosition().x, range.x, range.y);
  const engine::Vec2 screenHere = cam.worldToScreen(here);
  move = cam.screenToWorld({X, screenHere.y}, here.z);
  // A NaN would pass through std::clamp into the handle's position.
  if (!std::isfinite(move.x)) return;
  // The pixel bounds round; the world span is the real limit.
  const float x = std::clamp(move.x, kMinX, kMaxX);
  object().setPosition({x, here.y, here.z});
}

void PlayerMove::onPointerUp() { checkMen(kReleaseDistance, true); }
