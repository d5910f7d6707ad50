/*
 * Turns text, saved integers and tournament progress into an OpponentLevel. forMatch reads the
 * preferences and hands one number to forTournamentRound or fromSaved; both accept any int, so a
 * match always gets a level.
 */
#include "play/opponent_level.h"

#include <cctype>
#include <string>

#include "engine/prefs/preference_store.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"

namespace opponent_level {

std::optional<OpponentLevel> parse(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char matters: std::tolower is undefined for negative values other than
  // EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "easy") return OpponentLevel::Easy;
  if (lower == "medium") return OpponentLevel::Medium;
  if (lower == "hard") return OpponentLevel::Hard;
  return std::nullopt;
}

const char* name(OpponentLevel level) {
  switch (level) {
    case OpponentLevel::Easy: return "easy";
    case OpponentLevel::Medium: return "medium";
    case OpponentLevel::Hard: return "hard";
  }
  return "easy";
}

OpponentLevel fromSaved(int value) {
  if (value == 1) return OpponentLevel::Medium;
  if (value == 2) return OpponentLevel::Hard;
  return OpponentLevel::Easy;
}

OpponentLevel forTournamentRound(int torunamentLevel) {
  if (torunamentLevel <= 0) return OpponentLevel::Easy;
  if (torunamentLevel == 1) return OpponentLevel::Medium;
  return OpponentLevel::Hard;
}

OpponentLevel forMatch(const engine::PreferenceStore& prefs) {
  // Only exactly 1 selects the tournament path. With 1 stored but no saved round, the default 0
  // gives Easy.
  if (prefs.getInt(profile::kIsTournament, 0) == 1)
    return forTournamentRound(prefs.getInt(profile::kTorunamentLevel, 0));
  return fromSaved(profile::readDifficulty(prefs));
}

}  // namespace opponent_level
