// FirstMatchHints: on a profile that has never finished a match, side 1's first turns show
// short hints on the board (slide the handle, press SHOOT, pull back from the striker and let
// go), and the first turn's shot clock waits until the player has touched the screen. The
// first match played to its end marks the profile, and the hints are not shown again.
#pragma once

#include <array>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class GlobalGameManager;

class FirstMatchHints final : public engine::Component {
 public:
  enum Hint { kSlide = 0, kShoot = 1, kPull = 2, kHintCount = 3 };
  // Side 1's shots after which the hints stop.
  static constexpr int kShotsTaught = 2;

  // The English and Arabic line of each hint, and the plate behind them.
  std::array<engine::SceneObject*, kHintCount> english{};
  std::array<engine::SceneObject*, kHintCount> arabic{};
  engine::SceneObject* plate = nullptr;

  void awake() override;
  void update() override;
  // Holds the first turn's clock (after the referee ran it this frame).
  void lateUpdate() override;

  bool teaching() const { return teaching_; }
  int shotsSeen() const { return shots_; }
  // The hint shown now, or kHintCount for none.
  int shownHint() const { return shown_; }

 private:
  GlobalGameManager* referee();
  void show(int hint);

  GlobalGameManager* referee_ = nullptr;
  bool teaching_ = false;
  bool touched_ = false;
  bool wasShooting_ = false;
  bool firstTurn_ = true;
  bool handleMoved_ = false;
  float handleX_ = 0;
  int lastRound_ = 0;
  int shots_ = 0;
  int shown_ = kHintCount;
  bool shownArabic_ = false;
};
