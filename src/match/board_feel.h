// BoardFeel: how the board itself plays, beneath the pieces' own rolling rules (PieceBehaviour)
// and the striker's (StrikerPhysics). Tuned against a real powdered carrom board with
// bench/board_feel.cpp, which measures every figure below on the match scene.
#pragma once

#include "match/board_geometry.h"

struct BoardFeel {
  // Sliding friction of the powdered surface: a constant deceleration (units/s²; 21 is about
  // 0.8 m/s²) on every piece and the striker. Drag alone never brings a body to rest; with this
  // a lone man sent at 0.38 m/s stops within about 7 cm, as on a real board.
  static constexpr float kSurfaceFriction = 21.0f;
  // Spin friction of a disc rubbing on the surface (degrees/s²): a spinning striker stops
  // turning within a fraction of a second of its centre stopping.
  static constexpr float kSpinFriction = 3000.0f;
  // Bounce. Rails return about three quarters of the normal speed; coins are nearly elastic
  // with each other (a contact takes the smaller of its two values).
  static constexpr float kRailRestitution = 0.86f;
  static constexpr float kManRestitution = 0.92f;
  static constexpr float kRailFriction = 0.1f;
  static constexpr float kManFriction = 0.05f;
  // The pocket's catch. A man drops once its centre is over the hole long enough to fall:
  // a fast man whose centre only grazes the hole's edge rattles out, while one that runs into
  // the rails behind the hole with its centre over it always drops.
  static constexpr float kHoleRadius = geometry::kPocketRadius;
  static constexpr float kDropSeconds = 0.035f;
  // A man that meets the rails behind the hole with its centre this near the hole's centre is
  // stopped over the hole and drops at any speed (the one sent straight at the pocket). Wide
  // enough that a man sent from 5 units within about 5° of the pocket's centre line meets the
  // rails within it (at 0.45 from the centre), so a good fast shot pays; a man only grazing
  // the hole's edge still rattles out.
  static constexpr float kJawRadius = 0.47f;
};
