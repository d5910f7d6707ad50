// MatchResultPanel: the figures of the result screen under the verdict: both sides' points and
// the men (and the queen) each pocketed, against the computer the coins the match earned and the
// balance they make, and in a tournament the round that was played. Filled once, when the match
// has ended, in the display language.
#pragma once

#include <string>

#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "match/match_figures.h"

class MatchResultPanel final : public engine::Component {
 public:
  // Scene settings: where the figures go.
  engine::TextLabel* roundLabel = nullptr;  // the tournament's round, empty outside one
  engine::TextLabel* side1Name = nullptr;
  engine::TextLabel* side2Name = nullptr;
  engine::TextLabel* side1Points = nullptr;
  engine::TextLabel* side2Points = nullptr;
  engine::TextLabel* side1Pieces = nullptr;
  engine::TextLabel* side2Pieces = nullptr;
  engine::TextLabel* coinsLine = nullptr;   // coins earned and the new balance; empty in two-player matches

  // What the panel shows, made from the figures (each in the language `languageOption`).
  static std::string piecesText(PocketedMen men, bool queen, int languageOption);
  static std::string coinsText(int earned, int balance, int languageOption);
  // `level` as the tournament keeps it when the match starts: 0 quarter-final, 1 semi-final,
  // 2 final; anything else names no round.
  static std::string roundText(int level, int languageOption);

  // The balance and the tournament's round as the match begins.
  void awake() override;
  // Fills the labels once the match is over.
  void update() override;

  bool filled() const { return filled_; }

 private:
  void fill();
  int balanceAtStart_ = 0;
  int tournamentLevel_ = -1;  // -1: not a tournament match
  bool filled_ = false;
};
