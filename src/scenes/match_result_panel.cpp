/*
 * Notes the coin balance and the tournament round as the match begins, then fills the result
 * labels once both end-of-match flags are set. The coins earned are not reported by anyone: they
 * are the balance at the end less the balance noted in awake, so awake has to run before the match
 * pays out. The text functions work from their arguments and the text tables alone, while fill
 * gathers the figures from MatchFigures, GlobalGameManager and the preferences and hands them
 * over.
 */
#include "scenes/match_result_panel.h"

#include <algorithm>

#include "engine/prefs/preference_store.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"
#include "frontend/pub_r.h"
#include "frontend/texts.h"
#include "match/global_game_manager.h"

namespace {
// A label the scene left unset is skipped, and equal text is not assigned again.
void setText(engine::TextLabel* label, const std::string& text) {
  if (label && label->text != text) label->text = text;
}
std::string number(long long n, bool arabic) { return withNumber("{}", n, arabic); }
}  // namespace

std::string MatchResultPanel::piecesText(PocketedMen men, bool queen, int languageOption) {
  const TextTable& t = textsFor(languageOption);
  const bool arabic = languageOption != 0;
  std::string text = std::string(t.whiteMen) + " " + number(men.whites, arabic) + "  ·  " + std::string(t.blackMen) +
                     " " + number(men.blacks, arabic);
  if (queen) text += "  ·  " + std::string(t.queen);
  return text;
}

std::string MatchResultPanel::coinsText(int earned, int balance, int languageOption) {
  const TextTable& t = textsFor(languageOption);
  const bool arabic = languageOption != 0;
  return std::string(t.coinsEarned) + " +" + number(earned, arabic) + "     " + std::string(t.newBalance) + " " +
         number(balance, arabic);
}

std::string MatchResultPanel::roundText(int level, int languageOption) {
  const TextTable& t = textsFor(languageOption);
  if (level == 0) return std::string(t.roundQuarterFinal);
  if (level == 1) return std::string(t.roundSemiFinal);
  if (level == 2) return std::string(t.roundFinal);
  return {};
}

void MatchResultPanel::awake() {
  const engine::PreferenceStore& store = prefs();
  balanceAtStart_ = profile::readCount(store, profile::kPlayerMoney);
  // Kept from the start of the match, so a level stored later does not change the round shown; -1
  // stands for no tournament.
  tournamentLevel_ =
      profile::readYes(store, profile::kIsTournament) ? profile::readInt(store, profile::kTorunamentLevel) : -1;
  filled_ = false;
}

void MatchResultPanel::update() {
  // Both flags are needed: the game can be marked over before the final figures are in. After the
  // first fill the panel no longer follows the figures or the language.
  if (filled_ || !MatchFigures::finished || !GlobalGameManager::gameIsFinished) return;
  fill();
}

void MatchResultPanel::fill() {
  filled_ = true;
  const int language = pubR::language_option;
  const TextTable& t = textsFor(language);
  const bool arabic = language != 0;
  const bool twoPlayers = GlobalGameManager::gameMode == 1;
  setText(side1Name, std::string(twoPlayers ? t.player1 : t.you));
  setText(side2Name, std::string(twoPlayers ? t.player2 : t.computer));
  setText(side1Points, number(MatchFigures::finalPoints[0], arabic));
  setText(side2Points, number(MatchFigures::finalPoints[1], arabic));
  // The queen is the side's that pocketed her last, while she is off the board.
  const bool queenOff = GlobalGameManager::QueenGeeti != 0;
  setText(side1Pieces, piecesText(MatchFigures::sides[0], queenOff && MatchFigures::queenSide == 1, language));
  setText(side2Pieces, piecesText(MatchFigures::sides[1], queenOff && MatchFigures::queenSide == 2, language));
  if (twoPlayers) {
    setText(coinsLine, "");
  } else {
    const int balance = profile::readCount(prefs(), profile::kPlayerMoney);
    // With 500 coins at the start and 620 now the line says +120 and 620. A balance that fell to
    // 450 gives +0, not a negative gain.
    setText(coinsLine, coinsText(std::max(0, balance - balanceAtStart_), balance, language));
  }
  setText(roundLabel, tournamentLevel_ >= 0 ? roundText(tournamentLevel_, language) : "");
}
