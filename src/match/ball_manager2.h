// BallManager2: the behaviour of the black carrom man (see PieceBehaviour for what every piece does).
#pragma once

#include "match/piece_behaviour.h"

class BallManager2 final : public PieceBehaviour {
 public:
  static const PieceRules kRules;

  BallManager2() : PieceBehaviour(kRules) {}
  BallManager2(const BallManager2&) = default;
  std::unique_ptr<engine::Component> clone() const override { return std::make_unique<BallManager2>(*this); }
};
