// The saved profile's keys, letter for letter, and the small helpers every screen uses to read
// and update them. Every entry is a 32-bit signed integer; a missing key reads as 0.
//
// Note the two spellings: "TorunamentLevel" / "TorunamentMatchResult" against the bracket
// prefixes "TournamentTeams" etc.; and the key "shopItem-1" (hyphen) against the button name
// "shopItem_1".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs/preference_store.h"

namespace profile {

// Keys of the game itself.
inline constexpr std::string_view kGameMode = "GameMode";            // 0 single player, 1 two players
inline constexpr std::string_view kIsTournament = "IsTournament";    // 1: tournament mode chosen
inline constexpr std::string_view kGameTime = "GameTime";            // 0: 180 s, 1: 300 s, 2: 480 s
inline constexpr std::string_view kPlayerFlag = "PlayerFlag";        // team index of player 1
inline constexpr std::string_view kPlayerFormation = "PlayerFormation";
inline constexpr std::string_view kPlayer2Flag = "Player2Flag";      // team index of side 2
inline constexpr std::string_view kPlayer2Formation = "Player2Formation";
inline constexpr std::string_view kOpponentFlag = "OpponentFlag";    // flag shown on the computer's units
inline constexpr std::string_view kOpponentFormation = "OpponentFormation";
inline constexpr std::string_view kPlayerWins = "PlayerWins";
inline constexpr std::string_view kPlayerMoney = "PlayerMoney";      // the coin balance shown and spent
inline constexpr std::string_view kCoins = "Coins";                  // coins paid by rewarded videos
inline constexpr std::string_view kShopItemPrefix = "shopItem-";     // + item number: 1 = owned
inline constexpr std::string_view kTorunamentLevel = "TorunamentLevel";
inline constexpr std::string_view kTorunamentMatchResult = "TorunamentMatchResult";
inline constexpr std::string_view kIsConsentYes = "isConsentYes";
inline constexpr std::string_view kIsRated = "isRated";
// 1: popups play their sound. The settings panel writes it (1 on, 0 off); while it is absent the
// game's sound is on and popups stay silent, as they always were.
inline constexpr std::string_view kSound = "Sound";
// 1 once a match has been played to its end: the first match's hints are not shown again.
inline constexpr std::string_view kFinishedAMatch = "FinishedAMatch";
// The computer's level in one-player matches: 0 Easy (also when absent), 1 Medium, 2 Hard.
inline constexpr std::string_view kDifficulty = "Difficulty";
// The rules of one- and two-player matches: 0 Points (the game's own), 1 Classic (the
// international rules); tournament matches are always Points.
inline constexpr std::string_view kRules = "Rules";
// 1: quick turns. A shot's settle time ends once every body on the board has been still for a
// moment (never sooner than a second after the release), the turn passes soon after, and after
// a pocketing the same side plays again as soon as the banner has gone. 0 or absent: the full
// settle and hand-over times.
inline constexpr std::string_view kQuickTurns = "QuickTurns";
// 1: the aim guide is hidden. 0 or absent: while a player aims, a dotted line runs from the
// striker to the first piece or rail it would touch, with a short line for the way that first
// piece would go.
inline constexpr std::string_view kHideAimGuide = "HideAimGuide";

// Tournament bracket prefixes, each followed by a slot number.
inline constexpr std::string_view kTournamentTeamsPrefix = "TournamentTeams";        // slots 0..7
inline constexpr std::string_view kMatchResultsLevelAPrefix = "MatchResultsLevelA";  // 0..3
inline constexpr std::string_view kWinnersLevelAPrefix = "WinnersLevelA";            // 0..3
inline constexpr std::string_view kMatchResultsLevelBPrefix = "MatchResultsLevelB";  // 0..1
inline constexpr std::string_view kWinnersLevelBPrefix = "WinnersLevelB";            // 0..1

// The value under `key`, 0 when the key is absent.
int32_t readInt(const engine::PreferenceStore& store, std::string_view key);

// `prefix` followed by the decimal text of `number` without leading zeros and without a
// separator: numberedKey("shopItem-", 12) is "shopItem-12". Numbers are slot and item numbers,
// 0 or more.
std::string numberedKey(std::string_view prefix, int number);
// "shopItem-" + n.
std::string shopItemKey(int itemNumber);

}  // namespace profile
