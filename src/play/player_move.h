// PlayerMove: the placement handle. The player drags it sideways along the baseline (only x
// changes) within the baseline's span, and the Shoot button is hidden while the handle lies too
// close to a carrom man.
//
// In a two-player match the same handle and button serve side 2 on its turns: the handle then
// stands on side 2's baseline and the button at `side2ButtonPosition` (by default its own place
// mirrored through the board's centre).
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "match/board_geometry.h"

class PlayerMove : public engine::Component {
 public:
  // The baseline's span along x, world units.
  static constexpr float kMinX = -geometry::kBaselineHalfSpan;
  static constexpr float kMaxX = geometry::kBaselineHalfSpan;
  // Each frame the Shoot button is hidden while a man is closer than this.
  static constexpr float kHideDistance = 1.3f;
  // On release the Shoot button is shown when no man is closer than this.
  static constexpr float kReleaseDistance = 0.8f;
  // The baselines' y; the board's centre, through which the button is mirrored for side 2.
  static constexpr float kSide1BaselineY = geometry::kSide1BaselineY;
  static constexpr float kSide2BaselineY = geometry::kSide2BaselineY;
  static constexpr float kBoardCenterY = geometry::kBoardCenterY;

  // Editor settings.
  std::vector<engine::SceneObject*> Geetiyan;  // the carrom men; entries 0..18 are read
  engine::SceneObject* ShootButton = nullptr;
  // Where the Shoot button stands on side 2's turns of a two-player match, when set.
  bool useSide2ButtonPosition = false;
  engine::Vec3 side2ButtonPosition;

  // State.
  float Distance = 0;   // last distance computed between the handle and a man
  engine::Vec3 move;    // last world point computed from the pointer

  void awake() override;
  void update() override;
  void onPointerDrag() override;
  void onPointerUp() override;

  // The handle's range on screen, in pixels, for the scene camera at the handle's y.
  engine::Vec2 screenRangeX() const;
  // The baseline y of the side that places the striker now.
  static float baselineYForTurn();

 private:
  // Hides the button when a man lies closer than `limit`; with `showOtherwise`, shows it when
  // none does. Entries beyond the array or null are skipped.
  void checkMen(float limit, bool showOtherwise);
  void placeForTurn();

  engine::Vec3 buttonHome_;   // the Shoot button's place for side 1, as the scene set it
  bool haveButtonHome_ = false;
};
