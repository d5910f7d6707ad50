// playerController: turns a drag that begins on a unit (the striker) into a shot in the
// opposite direction. The player pulls back from the unit and lets go; while the pointer is
// held an arrow shows the shot's direction and strength and a ring under the unit grows with
// it. The pointer is read only through the "mouseHelperBegin" marker that `mouseFollow` keeps
// under it.
//
// A unit belongs to the side named by its tag: "Player" for side 1, "Player_2" for side 2 in
// a two-player match. The match state enables this component on the striker while `canShoot`
// is true and disables it otherwise.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "match/board_geometry.h"

class playerController final : public engine::Component {
 public:
  // While true a unit may aim and shoot. True whenever a playerController is created; false
  // from the moment a shot is fired; set by the turn cycle at the start of every turn.
  static thread_local bool canShoot;

  // Shortest pull (world units) that fires a shot on release; shorter releases cancel.
  static constexpr float kMinimumPull = 0.75f;
  // `pwr` per world unit of pull.
  static constexpr float kPowerPerUnit = 12.0f;
  // Depth of the arrow and of the target marker.
  static constexpr float kArrowZ = -1.5f;
  static constexpr float kTargetMarkerZ = geometry::kPieceZ;
  // The ring floats this far behind the unit.
  static constexpr float kRingLift = 0.05f;

  // Editor settings.
  int unitIndex = 0;                             // 1-based number within its side (side set-up)
  engine::SceneObject* selectionCircle = nullptr;  // turn indicator ring under the unit

  // Looked up by tag when the component is created.
  engine::SceneObject* helperBegin = nullptr;    // "mouseHelperBegin": the pointer marker
  engine::SceneObject* helperEnd = nullptr;      // "mouseHelperEnd": mirror of the pointer marker
  engine::SceneObject* arrowPlane = nullptr;     // "helperArrow": the flat aim arrow
  engine::SceneObject* shootCircle = nullptr;    // "shootCircle": the flat power ring
  engine::SceneObject* gameController = nullptr; // "GameController": carries GlobalGameManager

  // Aim state of the last accepted drag frame.
  float currentDistance = 0;   // unit to pointer marker, all three coordinates
  float safeDistance = 0;      // currentDistance capped at maxDistance
  float pwr = 0.1f;            // kPowerPerUnit × safeDistance: 0 to 36
  engine::Vec3 shootDirectionVector;  // unit vector from the unit towards the pointer marker

  void awake() override;
  void onDisable() override;
  void start() override;
  void update() override;
  void onPointerDrag() override;
  void onPointerUp() override;

  // Places, turns and scales the arrow and the ring from the current drag state.
  void manageArrowTransform();

  // The arrow/ring size factor k for a pull: 2.2 × log2(1 + pull / 2).
  static float scaleFactorForPull(float safeDistance);
  // The impulse factor of a team's shot power P: P / 50 + 7.
  static float powerFactor(float shotPower);
  // The team index whose shot power drives a shot by a unit with this tag: "Player2Flag" for
  // "Player_2", "PlayerFlag" otherwise.
  static std::string_view flagKeyForTag(const std::string& tag);

  // Shots fired by this component since the process began (for reports and tests).
  static thread_local int shotsFired;

  // Whether a pull is being shown now: the arrow and the ring are up, and a release along
  // -shootDirectionVector would shoot (given the pull is long enough).
  bool aiming() const { return aimShown_; }

 private:
  // True if this unit's side is the one to play now.
  bool isMyTurn() const;
  void showAim(bool shown);
  bool aimShown_ = false;
};
