// BallManager: the behaviour of the white carrom man (see PieceBehaviour for what every piece does).
#pragma once

#include "match/piece_behaviour.h"

class BallManager final : public PieceBehaviour {
 public:
  static const PieceRules kRules;

  BallManager() : PieceBehaviour(kRules) {}
  BallManager(const BallManager&) = default;
  std::unique_ptr<engine::Component> clone() const override { return std::make_unique<BallManager>(*this); }
};
