// OpponentLevel: how well the computer plays. Easy is the original opponent (one full-strength
// straight shot at the first piece); Medium and Hard plan their shots on a copy of the board.
#pragma once

#include <optional>
#include <string_view>

namespace engine {
class PreferenceStore;
}

enum class OpponentLevel { Easy = 0, Medium = 1, Hard = 2 };

namespace opponent_level {

// "easy", "medium", "hard" (any case); nothing for anything else.
std::optional<OpponentLevel> parse(std::string_view name);
const char* name(OpponentLevel level);
// A saved value: 0 Easy, 1 Medium, 2 Hard; anything else reads as Easy.
OpponentLevel fromSaved(int value);
// The level of a tournament match by its round, from the saved "TorunamentLevel" (the matches
// already played): the quarter-final Easy, the semi-final Medium, the final Hard.
OpponentLevel forTournamentRound(int torunamentLevel);
// The level of the match being set up: the tournament's round when "IsTournament" is 1, else
// the saved "Difficulty".
OpponentLevel forMatch(const engine::PreferenceStore& prefs);

}  // namespace opponent_level
