// QueenManager: the behaviour of the queen (see PieceBehaviour for what every piece does).
#pragma once

#include "match/piece_behaviour.h"

class QueenManager final : public PieceBehaviour {
 public:
  static const PieceRules kRules;

  QueenManager() : PieceBehaviour(kRules) {}
  QueenManager(const QueenManager&) = default;
  std::unique_ptr<engine::Component> clone() const override { return std::make_unique<QueenManager>(*this); }
};
