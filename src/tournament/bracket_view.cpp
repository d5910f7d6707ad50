/*
 * Turns a snapshot of the bracket into label texts and renderer colours. show() walks the slots
 * once, takes from parentOf() the slot a winner moves to, and compares the teams in both to tell
 * won, lost and undecided pairs apart. It keeps nothing between calls, and labels and renderers
 * the scene leaves null are skipped.
 */
#include "tournament/bracket_view.h"

namespace {

void paint(engine::Renderer* r, engine::Color c) {
  if (r && !(r->color == c)) r->color = c;
}

const std::string& nameOf(const std::vector<std::string>& names, int team) {
  static const std::string kNone;
  return team >= 0 && team < static_cast<int>(names.size()) ? names[static_cast<size_t>(team)] : kNone;
}

}  // namespace

// Integer division gives two neighbours one parent: slots 4 and 5 both give 8 + 2 = 10, and slots
// 10 and 11 both give 12 + 1 = 13.
int BracketView::parentOf(int slot) {
  if (slot < 8) return 8 + slot / 2;
  if (slot < 12) return 12 + (slot - 8) / 2;
  if (slot < 14) return 14;
  return -1;
}

// A loss counts only once the slot above holds another team; while either slot is -1 the pair is
// still undecided.
bool BracketView::beaten(const State& state, int slot) {
  const int parent = parentOf(slot);
  if (parent < 0) return false;
  const int above = state.teams[static_cast<size_t>(parent)];
  const int team = state.teams[static_cast<size_t>(slot)];
  return team >= 0 && above >= 0 && above != team;
}

BracketView::Stage BracketView::stageOf(const State& state) {
  if (state.level <= 0) return kStageQuarterFinal;
  if (!state.playerWon) return kStageOut;
  if (state.level == 1) return kStageSemiFinal;
  if (state.level == 2) return kStageFinal;
  return kStageWon;
}

void BracketView::show(const State& state) {
  for (int slot = 0; slot < kSlots; ++slot) {
    const size_t i = static_cast<size_t>(slot);
    const int team = state.teams[i];
    if (names[i]) names[i]->text = nameOf(CountryNames, team);
    if (names_arab[i]) names_arab[i]->text = nameOf(CountryNames_arab, team);
    // The first test matters when playerTeam is -1: without it an empty slot would count as the
    // player's.
    const bool player = team >= 0 && team == state.playerTeam;
    const bool out = beaten(state, slot);
    paint(flags[i], out ? kBeatenFlag : engine::Color{});
    paint(frames[i], player && !out ? kPathGold : player ? kWinnerCream : kPlate);

    const int parent = parentOf(slot);
    if (parent >= 0) {
      const int above = state.teams[static_cast<size_t>(parent)];
      engine::Color leg = kOpen;
      if (team >= 0 && above >= 0) leg = above == team ? (player ? kPathGold : kWinnerCream) : kBeaten;
      for (engine::Renderer* r : legs[i]) paint(r, leg);
    }
    if (slot >= 8) {
      engine::Color in = kOpen;
      if (team >= 0) in = player ? kPathGold : kWinnerCream;
      paint(incoming[i], in);
    }
  }
  const Stage s = stageOf(state);
  if (stage) stage->text = stageTexts[static_cast<size_t>(s)];
  if (stage_arab) stage_arab->text = stageTexts_arab[static_cast<size_t>(s)];
}
