// BracketView: how the tournament bracket reads at a glance. Given the teams shown in its 15
// slots (level A 0..7, level B 8..11, the final 12..13, the champion 14) it writes each slot's
// country name, greys the flags of beaten teams, frames the player's own slots in gold and
// colours the lines that join each pair to the slot above: gold along the player's path,
// cream where a winner moved up, dim where a team went out, neutral where the pair is still to
// be played. A caption says where the player stands.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/component.h"

class BracketView final : public engine::Component {
 public:
  static constexpr int kSlots = 15;
  // The slot above `slot` (where its pair's winner goes); -1 for the champion.
  static int parentOf(int slot);

  struct State {
    std::array<int, kSlots> teams{};  // -1: nothing shown
    int playerTeam = -1;
    int level = 0;                    // the tournament level shown
    bool playerWon = false;           // the player's last match
  };

  enum Stage { kStageQuarterFinal, kStageSemiFinal, kStageFinal, kStageWon, kStageOut, kStageCount };

  // Scene settings.
  std::vector<std::string> CountryNames;  // by team index
  std::vector<std::string> CountryNames_arab;
  std::array<engine::TextLabel*, kSlots> names{};
  std::array<engine::TextLabel*, kSlots> names_arab{};
  std::array<engine::Renderer*, kSlots> flags{};
  std::array<engine::Renderer*, kSlots> frames{};
  // The line out of each slot below the champion, up to its pair's elbow.
  std::array<std::vector<engine::Renderer*>, kSlots - 1> legs{};
  // The line from a pair's elbow into the slot above, by that slot (8..14; others unused).
  std::array<engine::Renderer*, kSlots> incoming{};
  std::array<std::string, kStageCount> stageTexts;
  std::array<std::string, kStageCount> stageTexts_arab;
  engine::TextLabel* stage = nullptr;
  engine::TextLabel* stage_arab = nullptr;

  static constexpr engine::Color kPathGold = engine::Color::rgb(255, 196, 40);
  static constexpr engine::Color kWinnerCream = engine::Color::rgb(245, 230, 195);
  static constexpr engine::Color kOpen = engine::Color::rgb(150, 128, 104);
  static constexpr engine::Color kBeaten = engine::Color::rgb(88, 66, 50);
  static constexpr engine::Color kPlate = engine::Color::rgb(40, 26, 16);
  static constexpr engine::Color kBeatenFlag = engine::Color::rgb(120, 120, 120);

  void show(const State& state);
  // Where the player stands for `state`.
  static Stage stageOf(const State& state);
  // Whether the team in `slot` lost its pair (the slot above shows the other team).
  static bool beaten(const State& state, int slot);
};
