// The names of the objects each screen turns taps into presses, letter for letter. A screen
// acts on exactly these names and ignores any other, so each list is checked by a test against
// the objects its scene builder makes.
#pragma once

#include <array>
#include <string_view>

namespace button {

// Main menu "Menu-c#".
namespace menu {
inline constexpr std::string_view kOnePlayer = "gameMode_1";
inline constexpr std::string_view kTwoPlayers = "gameMode_2";
inline constexpr std::string_view kTournament = "gameMode_3";
inline constexpr std::string_view kShop = "Btn-01";
inline constexpr std::string_view kBuyCoins = "Btn-02";
inline constexpr std::string_view kCoinStatus = "Status_2";
inline constexpr std::string_view kQuit = "Btn-03";  // the exit confirmation's YES
inline constexpr std::string_view kLanguageEnglish = "lang-option-eng";
inline constexpr std::string_view kLanguageArabic = "lang-option-arb";
inline constexpr std::array kAll = {kOnePlayer, kTwoPlayers, kTournament, kShop,           kBuyCoins,
                                    kCoinStatus, kQuit,      kLanguageEnglish, kLanguageArabic};
}  // namespace menu

// Difficulty screen "Difficulty".
namespace difficulty {
inline constexpr std::string_view kEasy = "Btn-Easy";
inline constexpr std::string_view kMedium = "Btn-Medium";
inline constexpr std::string_view kHard = "Btn-Hard";
inline constexpr std::string_view kBack = "Btn-Back";
inline constexpr std::array kAll = {kEasy, kMedium, kHard, kBack};
}  // namespace difficulty

// Match configuration "Config-c#".
namespace config {
inline constexpr std::string_view kP1TeamRight = "p1-TBR";
inline constexpr std::string_view kP1TeamLeft = "p1-TBL";
inline constexpr std::string_view kP2TeamRight = "p2-TBR";
inline constexpr std::string_view kP2TeamLeft = "p2-TBL";
inline constexpr std::string_view kP1FormationRight = "p1-FBR";
inline constexpr std::string_view kP1FormationLeft = "p1-FBL";
inline constexpr std::string_view kP2FormationRight = "p2-FBR";
inline constexpr std::string_view kP2FormationLeft = "p2-FBL";
inline constexpr std::string_view kTimeRight = "durationBtnRight";
inline constexpr std::string_view kTimeLeft = "durationBtnLeft";
inline constexpr std::string_view kStart = "Btn-Start";
inline constexpr std::string_view kBack = "Btn-Back";
// The computer's level, in one-player matches outside a tournament.
inline constexpr std::string_view kLevelRight = "levelBtnRight";
inline constexpr std::string_view kLevelLeft = "levelBtnLeft";
// Full-length or quick turns, beside the match length.
inline constexpr std::string_view kTurnsRight = "turnsBtnRight";
inline constexpr std::string_view kTurnsLeft = "turnsBtnLeft";
// The rules (Points or Classic), in one- and two-player matches outside a tournament.
inline constexpr std::string_view kRulesRight = "rulesBtnRight";
inline constexpr std::string_view kRulesLeft = "rulesBtnLeft";
inline constexpr std::array kAll = {kP1TeamRight,      kP1TeamLeft,      kP2TeamRight,      kP2TeamLeft,
                                    kP1FormationRight, kP1FormationLeft, kP2FormationRight, kP2FormationLeft,
                                    kTimeRight,        kTimeLeft,        kStart,            kBack,
                                    kLevelRight,       kLevelLeft,       kTurnsRight,       kTurnsLeft,
                                    kRulesRight,       kRulesLeft};
}  // namespace config

// The match's pause menu and end screen in "Game-c#" (read on press, see PauseManager).
namespace pause {
inline constexpr std::string_view kPause = "PauseBtn";
inline constexpr std::string_view kResume = "ResumeBtn";
inline constexpr std::string_view kRestart = "RestartBtn";
inline constexpr std::string_view kMenu = "MenuBtn";
inline constexpr std::string_view kContinueTournament = "ContinueTournamentBtn";
inline constexpr std::array kAll = {kPause, kResume, kRestart, kMenu, kContinueTournament};
}  // namespace pause

// Tournament screen "Tournament-c#".
namespace tournament {
inline constexpr std::string_view kStart = "BtnStart";  // start / continue / exit / finish
inline constexpr std::string_view kExit = "BtnExit";    // leave the tournament for good
inline constexpr std::array kAll = {kStart, kExit};
}  // namespace tournament

// Shop menu "Shop-c#".
namespace shopMenu {
inline constexpr std::string_view kFormations = "shopItem_1";
inline constexpr std::string_view kTeams = "shopItem_2";
inline constexpr std::string_view kBack = "Btn-Back";
inline constexpr std::array kAll = {kFormations, kTeams, kBack};
}  // namespace shopMenu

// The shops "ShopTeam-c#" and "ShopFormation-c#": which item a tap buys follows from the item's
// own properties, not from its name.
namespace shop {
inline constexpr std::array kItems = {std::string_view("shopItem_1"), std::string_view("shopItem_2"),
                                      std::string_view("shopItem_3")};
inline constexpr std::string_view kBack = "Btn-Back";
// The purchase's confirmation: "BUY FOR 600?" with YES and NO.
inline constexpr std::string_view kConfirmYes = "Btn-BuyYes";
inline constexpr std::string_view kConfirmNo = "Btn-BuyNo";
inline constexpr std::array kAll = {kItems[0], kItems[1], kItems[2], kBack, kConfirmYes, kConfirmNo};
}  // namespace shop

// Coin store "BuyCoinPack-c#".
namespace coinPack {
inline constexpr std::string_view kWatch = "Btn-WatchVideo";
inline constexpr std::string_view kBack = "Btn-Back";
inline constexpr std::array kAll = {kWatch, kBack};
}  // namespace coinPack

// Objects that take taps on purpose and do nothing with them: panels that keep a tap from
// reaching the buttons behind them.
inline constexpr std::string_view kExitPopupPanel = "ExitPopup";
inline constexpr std::string_view kHelpPanel = "HelpPanel";
inline constexpr std::string_view kPauseShade = "PauseShade";
inline constexpr std::string_view kFreeCashPanel = "FreeCashPanel";
inline constexpr std::string_view kBuyConfirmPanel = "BuyConfirmPanel";
inline constexpr std::string_view kSettingsPanel = "SettingsPanel";
inline constexpr std::array kBlockers = {kExitPopupPanel, kHelpPanel, kPauseShade, kFreeCashPanel, kBuyConfirmPanel,
                                         kSettingsPanel};

}  // namespace button
