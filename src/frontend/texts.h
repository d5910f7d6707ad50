// Every word the front end shows, one table per language. Screens take their English label from
// `kEnglishTexts` and its Arabic twin from the same field of `kArabicTexts`.
#pragma once

#include <array>
#include <string>
#include <string_view>

struct TextTable {
  // Main menu.
  std::string_view onePlayer, twoPlayers, tournament, shop, coins, help, exit, wins, balance, play, rate,
      moreGames, privacy, soon, languageSwitch;
  // Exit confirmation.
  std::string_view exitQuestion, yes, no;
  // Help panel: how to shoot (the first four lines) and the Points match's rules (the last four);
  // the Classic match's rules stand in for the last four on its page.
  std::string_view helpTitle, close;
  std::array<std::string_view, 8> helpLines;
  std::array<std::string_view, 4> helpClassicLines;
  // Difficulty screen.
  std::string_view chooseDifficulty, easy, medium, hard, loading;
  // Configuration screen.
  std::string_view quickMatch, versus, tournamentTitle, player1, player2, computer, team, formation, matchLength,
      power, turnTime, start, back, locked;
  std::array<std::string_view, 21> countries;   // by team index
  std::array<std::string_view, 5> formations;   // by formation index
  std::array<std::string_view, 3> matchLengths;  // 3, 5 and 8 minutes
  // Pause menu and the first match's hints.
  std::string_view paused, resume, restart, menu, hintSlide, hintShoot, hintPull;
  // Splash.
  std::string_view title, subtitle;
  // Adverts and popups.
  std::string_view consentTitle, consentLine1, consentLine2, consentAccept, consentReject, privacyPolicy, ok,
      rateTitle, rateLater, morePromo;
  // Tournament screen.
  std::string_view quarterFinals, semiFinals, final, champion, prize, captionStart, captionContinue, captionExit,
      captionFinish, captionOhNo, leaveTournament, stageQuarterFinal, stageSemiFinal, stageFinal, stageWon, stageOut;
  // Shop.
  std::string_view shopTitle, shopFormations, shopTeams, teamShopTitle, formationShopTitle, owned, notEnoughCoins,
      coinStoreTitle, coinStoreLine, watchVideo, freeCoinsTitle, freeCoinsQuestion, watch, coinsAdded, noVideo, freeCoins;
  // Opponent levels.
  std::string_view levelCaption;  // the configuration screen's level selector
  // The match screen (its clock's caption is `matchLength`, its restart and menu buttons
  // `restart` and `menu`, its sides `player1`, `player2` and `computer`).
  std::string_view you, shoot, pause, pocketed, continueTournament;
  std::string_view scoreCaption;          // the name labels' caption, with its space
  std::array<std::string_view, 5> results;  // by result index: you win, you lose, player 1 wins,
                                            // player 2 wins, draw
  // The ad manager's popups: a paid reward (its amount, then `adRewardLine`) and a missing video.
  // The English ones are the words the ad manager shows them with.
  std::string_view adRewardTitle, adRewardLine, adMissingTitle, adMissingLine;
  // The rules: the set-up's selector and what a Classic match says.
  std::string_view rulesCaption, rulesPoints, rulesClassic, classicFoul, classicDue, classicQueenCovered,
      classicQueenReturned, classicBoard, classicWhite, classicBlack, classicYou, classicBoardsWon;
  // The configuration screen's turn timing selector: its caption and its two choices (the full
  // timing, quick turns).
  std::string_view turnsCaption;
  std::array<std::string_view, 2> turnTimings;
  // The match: whose turn begins, the shot clock running out, the result screen's figures.
  std::string_view yourTurn, computersTurn, player1sTurn, player2sTurn, timeUp, whiteMen, blackMen, queen,
      coinsEarned, newBalance, roundQuarterFinal, roundSemiFinal, roundFinal;
  // A purchase asks first: `buyFor` holds "{}" where the price goes (see withNumber).
  std::string_view buyFor;
  // The menu's settings panel.
  std::string_view settings, sound, quickTurns, aimGuide, language, on, off;
  std::string_view languageName;  // the table's own language, in itself
  // Online play with a friend: the menu's button and its screen, the room code, the connection's
  // state, the match's sides and the result's rematch. `onlineErrors` names why a room could
  // not be had or the session ended (see OnlineScreenTexts in scenes/online_texts.h).
  std::string_view online, create, join, roomCode, shareCode, waitingForFriend, typeCode, connecting, friendAway,
      reconnecting, connectionLost, rematch, rematchAsked, friendSide, friendsTurn, erase;
  std::array<std::string_view, 5> onlineErrors;  // no such room, room full, too many tries, room closed, other
};

extern const TextTable kEnglishTexts;
extern const TextTable kArabicTexts;

// The table of the display language `pubR::language_option` names now (0 English, any other
// value Arabic), for screens that show one language only.
const TextTable& shownTexts();

// A number as the table's language writes it: `value` in Western digits for English, in
// Arabic-Indic digits (٠ to ٩) for Arabic, as the Arabic table writes its own numbers.
std::string numberText(const TextTable& table, long long value);

// The ad manager's popup words (its English, see `adRewardTitle`...) in the display language now:
// as given in English, the Arabic twins in Arabic; words it does not know are given back as
// they are.
std::string adPopupWords(const std::string& english);
// The table of the display language `languageOption` (0 English, anything else Arabic).
const TextTable& textsFor(int languageOption);

// `pattern` with its first "{}" replaced by `number`: in Western digits, or in the Arabic-Indic
// digits the Arabic table writes its numbers in. A pattern without "{}" comes back unchanged.
std::string withNumber(std::string_view pattern, long long number, bool arabicDigits);
