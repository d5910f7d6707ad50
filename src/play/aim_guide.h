// AimGuide: while a player aims, a thin dotted line from the striker along the shot to the first
// piece or rail the striker would touch, and a short dotted line for the way that first piece
// would go (the first contact only: what happens after is for the player to judge). It follows
// the striker control's pull of whichever side aims (side 1, or player 2 in a two-player match)
// and stands beside the arrow and the ring, which stay as they are.
//
// Shown unless the saved "HideAimGuide" is 1, read when the match scene opens.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "play/board_copy.h"

class GlobalGameManager;

class AimGuide final : public engine::Component {
 public:
  // Spacing of the dots along the striker's way, and the length of the first piece's line.
  static constexpr float kDotSpacing = 0.5f;
  static constexpr float kPieceLineLength = 2.4f;
  static constexpr float kPieceDotSpacing = 0.3f;

  // Dots along the striker's way and along the first piece's (editor); the guide shows as many
  // as the way needs and hides the others.
  std::vector<engine::SceneObject*> strikerDots;
  std::vector<engine::SceneObject*> pieceDots;

  // Where a shot first touches something.
  struct Contact {
    bool found = false;
    engine::Vec2 strikerAt;    // the striker's centre at the touch
    int piece = -1;            // index into the board's pieces, -1 for a rail
    engine::Vec2 pieceHeading; // unit: the way the touched piece sets off (a piece only)
  };
  // The first piece or rail a striker of the board's radius, sent from `from` along the unit
  // `heading`, would touch: pieces by their circles, rails by their boxes widened by the
  // striker's radius. Not found when nothing lies ahead.
  static Contact firstContact(const BoardCopy& board, engine::Vec2 from, engine::Vec2 heading);

  // The contact shown now, and whether the guide is up.
  const Contact& shownContact() const { return shown_; }
  bool showing() const { return showing_; }
  // Whether the profile hides the guide (read when the scene opens).
  bool hidden() const { return hidden_; }

  void awake() override;
  void lateUpdate() override;

 private:
  void hideAll();
  void place(const std::vector<engine::SceneObject*>& dots, engine::Vec2 from, engine::Vec2 heading, float length,
             float spacing, float z);

  GlobalGameManager* manager_ = nullptr;
  engine::SceneObject* striker_ = nullptr;
  BoardCopy board_;  // the rails once, the pieces every aimed frame (storage kept)
  bool railsCopied_ = false;
  bool hidden_ = false;
  bool showing_ = false;
  Contact shown_;
};
