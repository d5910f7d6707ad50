// The end of a match: the 19th piece or the match clock, the result by points, the saved record.
#include <climits>

#include "match/match_fixture.h"

namespace matchtest {
namespace {

// Drives the real match scene to its end and checks what the end leaves behind: the result
// picture, the log line, the saved wins, coins and tournament keys, and the counters. Each test
// gets a fresh runtime from MatchFixture, while scores, turns and the finished flag are statics of
// GlobalGameManager that outlast a scene load. Tests therefore save preferences before load(),
// which reads them, and set scores after it, then step frames until the end shows. The first table
// calls the end directly; later tests reach it through the last piece or the match clock.
struct ResultCase {
  const char* name;
  int gameMode;
  int isTournament;
  int side1, side2;
  // Index into both statusModes and statusModes_arab: 0 and 1 for a win or loss against the
  // computer, 2 and 3 for the winning side of a two-player match, 4 for a draw in either mode.
  size_t picture;
  // Added to the saved 4 wins and 250 coins. A win by side 1 against the computer must leave 5 and
  // 350; the other rows leave both as they were.
  int winsDelta, moneyDelta;
  int tournamentResult;  // -1: no tournament keys written
  // Calls expected on the ad manager: a decided match against the computer gives one onClickPlay,
  // a draw there one gameOver, a two-player match neither.
  int onClickPlay, gameOver;
  const char* logLine;
};

class MatchResultTest : public MatchFixture, public ::testing::WithParamInterface<ResultCase> {};

// Calls manageGameFinishState() directly with the row's scores, so the end is tested without the
// shots and pocketings that normally lead to it.
TEST_P(MatchResultTest, ResultPictureRecordAndCounters) {
  const ResultCase& c = GetParam();
  engine::PreferenceStore& store = runtime.prefs();
  store.setInt("GameMode", c.gameMode);
  store.setInt("IsTournament", c.isTournament);
  store.setInt("PlayerWins", 4);
  store.setInt("PlayerMoney", 250);
  if (c.tournamentResult >= 0) store.setInt("TorunamentLevel", 1);
  load();
  runSeconds(1.0);  // the kick-off whistle has ended
  GlobalGameManager::WhiteGeeti = c.side1;
  GlobalGameManager::opponentGoals = c.side2;
  GlobalGameManager::TotalPocketedPieces = 19;
  // This frame has to come before the end, which zeroes the counters; the label checks at the
  // bottom rely on the scores having been drawn by then.
  runner.runFrame();  // the labels show the scores
  GlobalGameManager::gameIsFinished = true;
  gm().manageGameFinishState();
  runner.runFrame();

  EXPECT_TRUE(gm().gameStatusPlane->activeSelf());
  EXPECT_EQ(countLog("GAME IS FINISHED."), 1);
  EXPECT_EQ(countLog(c.logLine), 1);
  EXPECT_EQ(countPlayed("game/finish-whistle"), 1);
  EXPECT_EQ(gm().statusTextureObject->getComponent<engine::Renderer>()->texture, gm().statusModes[c.picture]);
  EXPECT_EQ(gm().statusTexture_arab->getComponent<engine::Renderer>()->texture, gm().statusModes_arab[c.picture]);
  EXPECT_EQ(store.getInt("PlayerWins"), 4 + c.winsDelta);
  EXPECT_EQ(store.getInt("PlayerMoney"), 250 + c.moneyDelta);
  // The level goes from 1 to 2 after a loss or a draw as well; TorunamentMatchResult alone tells a
  // win (1) from the rest (0).
  if (c.tournamentResult >= 0) {
    EXPECT_EQ(store.getInt("TorunamentMatchResult"), c.tournamentResult);
    EXPECT_EQ(store.getInt("TorunamentLevel"), 2);
    EXPECT_TRUE(gm().continueTournamentBtn->activeSelf());
  } else {
    EXPECT_FALSE(store.hasKey("TorunamentMatchResult"));
    EXPECT_FALSE(gm().continueTournamentBtn->activeSelf());
  }
  EXPECT_EQ(ads().onClickPlayCalls, c.onClickPlay);
  EXPECT_EQ(ads().gameOverCalls, c.gameOver);
  // Counters are back at 0 for the next match; the labels keep the final scores.
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 0);
  EXPECT_EQ(GlobalGameManager::opponentGoals, 0);
  EXPECT_EQ(GlobalGameManager::TotalPocketedPieces, 0);
  EXPECT_EQ(gm().playerGoalsText->text, std::to_string(c.side1));
  EXPECT_EQ(gm().opponentGoalsText->text, std::to_string(c.side2));
}

// The generator at the end makes each row's name part of the test name, so names must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    EveryBranch, MatchResultTest,
    ::testing::Values(
        ResultCase{"SingleWin", 0, 0, 85, 75, 0, 1, 100, -1, 1, 0, "Player 1 is the winner!!"},
        ResultCase{"SingleLoss", 0, 0, 40, 75, 1, 0, 0, -1, 1, 0, "CPU is the winner!!"},
        ResultCase{"SingleDraw", 0, 0, 80, 80, 4, 0, 0, -1, 0, 1, "(Single Player) We have a Draw!"},
        ResultCase{"TournamentWin", 0, 1, 100, 35, 0, 1, 100, 1, 1, 0, "Player 1 is the winner!!"},
        ResultCase{"TournamentLoss", 0, 1, 10, 35, 1, 0, 0, 0, 1, 0, "CPU is the winner!!"},
        ResultCase{"TournamentDraw", 0, 1, 35, 35, 4, 0, 0, 0, 0, 1, "(Single Player) We have a Draw!"},
        ResultCase{"TwoPlayerOne", 1, 0, 90, 60, 2, 0, 0, -1, 0, 0, "Player 1 is the winner!!"},
        ResultCase{"TwoPlayerTwo", 1, 0, 60, 90, 3, 0, 0, -1, 0, 0, "Player 2 is the winner!!"},
        ResultCase{"TwoPlayerDraw", 1, 0, 70, 70, 4, 0, 0, -1, 0, 0, "(Two-Player) We have a Draw!"},
        // A tournament flag left over in a two-player match records nothing.
        ResultCase{"TwoPlayerInTournamentMode", 1, 1, 70, 20, 2, 0, 0, -1, 0, 0, "Player 1 is the winner!!"}),
    [](const auto& info) { return std::string(info.param.name); });

using MatchEndTest = MatchFixture;

// The black man is the 19th piece and adds 5 to 150, so side 1 wins 155 to 140.
TEST_F(MatchEndTest, NineteenthPieceEndsTheMatchWithNoFurtherTurnOrWhistle) {
  load();
  GlobalGameManager::TotalPocketedPieces = 18;
  GlobalGameManager::WhiteGeeti = 150;
  GlobalGameManager::opponentGoals = 140;
  shoot("Player");
  runSeconds(1.0);
  dropInPocket(piece("BlackMan-9"));
  runSeconds(0.1);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 155);
  // Sounds up to here are dropped, so the whistle counts below cover only what follows the last
  // pocketing.
  audio().clearPlayed();
  runSeconds(6.0);
  EXPECT_TRUE(GlobalGameManager::gameIsFinished);
  EXPECT_TRUE(GlobalGameManager::goalHappened);
  EXPECT_EQ(countPlayed("game/finish-whistle"), 1);
  EXPECT_EQ(runtime.prefs().getInt("PlayerWins"), 1);
  EXPECT_EQ(runtime.prefs().getInt("PlayerMoney"), 100);
  // Read after the end: if the bar has not moved 40 s later, side 1's shot clock has really
  // stopped.
  const float bar = barScale(gm().p1TimeBar);
  runSeconds(40.0);
  EXPECT_EQ(countPlayed("game/start-whistle"), 0);
  EXPECT_EQ(countLog("GAME IS FINISHED."), 1);
  EXPECT_FALSE(gm().ShootButton->activeSelf());
  EXPECT_FLOAT_EQ(barScale(gm().p1TimeBar), bar);
  EXPECT_EQ(gm().playerGoalsText->text, "155");
  EXPECT_EQ(gm().opponentGoalsText->text, "140");
}

// Pieces 18 and 19 fall half a second apart in one shot, yet the end may run one time only. A
// second run would leave 2 wins and 200 coins.
TEST_F(MatchEndTest, LastTwoPiecesInOneShotEndTheMatchOnce) {
  load();
  GlobalGameManager::TotalPocketedPieces = 17;
  GlobalGameManager::WhiteGeeti = 100;
  shoot("Player");
  dropInPocket(piece("WhiteMan-9"), "LeftTop");
  runSeconds(0.5);
  dropInPocket(piece("BlackMan-9"), "RightTop");
  runSeconds(0.1);
  audio().clearPlayed();
  runSeconds(12.0);
  EXPECT_TRUE(GlobalGameManager::gameIsFinished);
  EXPECT_EQ(countLog("GAME IS FINISHED."), 1);
  EXPECT_EQ(runtime.prefs().getInt("PlayerWins"), 1);
  EXPECT_EQ(runtime.prefs().getInt("PlayerMoney"), 100);
  EXPECT_EQ(countPlayed("game/start-whistle"), 0);
  EXPECT_FALSE(gm().ShootButton->activeSelf());
}

// The piece falls before the 1.5 s scene-start task is over; its 5 points and its place in the
// count must survive that task.
TEST_F(MatchEndTest, PieceInTheFirstMomentsOfTheMatchCounts) {
  load(false);
  shoot("Player");
  runSeconds(0.8);
  dropInPocket(piece("BlackMan-2"));
  runSeconds(1.5);  // past the kick-off whistle
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 5);
  EXPECT_EQ(GlobalGameManager::TotalPocketedPieces, 1);
}

TEST_F(MatchEndTest, QueenAsTheLastPieceEndsTheMatchUncovered) {
  load();
  GlobalGameManager::TotalPocketedPieces = 18;
  // With the turn at side 2 the queen's 25 points go to the computer, which wins 25 to 0. No man
  // falls after her, so QueenGeeti stays at 1, pocketed but not covered.
  giveTurnToSide2();
  shoot("Opponent");
  dropInPocket(piece("Queen"));
  runSeconds(6.2);
  EXPECT_TRUE(GlobalGameManager::gameIsFinished);
  EXPECT_EQ(GlobalGameManager::QueenGeeti, 1);
  EXPECT_EQ(countLog("CPU is the winner!!"), 1);
}

TEST_F(MatchEndTest, NextMatchStartsFromZero) {
  load();
  shoot("Player");
  dropInPocket(piece("Queen"));
  dropInPocket(piece("WhiteMan-1"), "RightTop");
  runSeconds(0.2);
  // Set by hand so that finding round 1 after the reload proves a reset.
  GlobalGameManager::round = 2;
  // With no points here, the zero checks after the reload would prove nothing.
  ASSERT_GT(GlobalGameManager::WhiteGeeti, 0);
  // The match is left in the middle of the pocketing; a new one is loaded.
  load();
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 0);
  EXPECT_EQ(GlobalGameManager::opponentGoals, 0);
  EXPECT_EQ(GlobalGameManager::TotalPocketedPieces, 0);
  EXPECT_EQ(GlobalGameManager::QueenGeeti, 0);
  EXPECT_FALSE(GlobalGameManager::goalHappened);
  EXPECT_FALSE(GlobalGameManager::shootHappened);
  EXPECT_EQ(GlobalGameManager::round, 1);
  EXPECT_TRUE(GlobalGameManager::playersTurn);
  EXPECT_EQ(piece("Queen").tag(), "ball");
  EXPECT_TRUE(piece("WhiteMan-1").getComponent<engine::Renderer>()->shown());
}

// ---- The match clock -------------------------------------------------------------------------

struct GameTimeCase {
  int saved;  // INT_MIN: key absent
  // Differs from the expected value in each row, so the test passes only if loading the match sets
  // gameTimer.
  float before;
  float after;
};
class GameTimeTest : public MatchFixture, public ::testing::WithParamInterface<GameTimeCase> {};

TEST_P(GameTimeTest, SavedLengthChoosesTheMatchTimer) {
  if (GetParam().saved != INT_MIN) runtime.prefs().setInt("GameTime", GetParam().saved);
  GlobalGameManager::gameTimer = GetParam().before;
  load(false);
  EXPECT_FLOAT_EQ(GlobalGameManager::gameTimer, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Lengths, GameTimeTest,
                         ::testing::Values(GameTimeCase{INT_MIN, 300, 180}, GameTimeCase{0, 480, 180},
                                           GameTimeCase{1, 180, 300}, GameTimeCase{2, 180, 480},
                                           // A choice no screen writes is the first one, never
                                           // the last match's length.
                                           GameTimeCase{3, 300, 180}, GameTimeCase{-1, 480, 180},
                                           GameTimeCase{INT_MAX, 300, 180}));

// With no GameTime saved the clock starts at 180 s. After 60 s and 119 s one second is left; it
// outlasts the pause and then runs out, but the match goes on until the shot clock next changes
// the turn.
TEST_F(MatchEndTest, MatchClockEndsTheMatchAtTheNextTurn) {
  GlobalGameManager::matchClockEnabled = true;
  // 25 s shot clocks: the turns change at 175 s and 200 s, well away from the clock's end.
  runtime.prefs().setInt("PlayerFlag", 5);
  runtime.prefs().setInt("Player2Flag", 5);
  // Skipping the 1.6 s of settling keeps the sums simple and lets the label still read 3:00.
  load(false);
  EXPECT_EQ(gm().timeText->text, "3:00");
  runSeconds(60.0);
  EXPECT_EQ(gm().timeText->text, "2:00");
  // Give side 2 points so the result is decided; the clocks hand the turn over every 20 s.
  GlobalGameManager::opponentGoals = 15;
  runSeconds(119.0);
  EXPECT_FALSE(GlobalGameManager::gameIsFinished);
  // Paused: the clock stands still and still shows.
  runtime.clock.timeScale = 0;
  runSeconds(30.0);
  EXPECT_EQ(gm().timeText->text, "0:01");
  runtime.clock.timeScale = 1;
  runSeconds(1.2);
  EXPECT_EQ(gm().timeText->text, "0:00");
  EXPECT_FALSE(GlobalGameManager::gameIsFinished);  // a turn is still under way
  // The clock runs out a little before this point, about 180.2 s into play, and the next turn
  // change is due at 200 s. The wait is thus near 19.8 s: inside the 21 s limit, and over the 15 s
  // floor that rules out an end as soon as the clock hits zero.
  const double clockEnded = runtime.clock.time();
  ASSERT_TRUE(runUntil([] { return GlobalGameManager::gameIsFinished; }, 21.0));
  EXPECT_GT(runtime.clock.time() - clockEnded, 15.0);  // at the shot clock's turn change
  EXPECT_EQ(countLog("CPU is the winner!!"), 1);
  EXPECT_TRUE(gm().gameStatusPlane->activeSelf());
  EXPECT_FALSE(playerController::canShoot);
  EXPECT_FALSE(OpponentAI::opponentCanShoot);
  // No turn begins any more, whatever asks for one.
  const bool p1 = GlobalGameManager::playersTurn, p2 = GlobalGameManager::opponentsTurn;
  // Both calls ask for a turn after the end; the flags copied above must come through unchanged.
  gm().setNewRound(1);
  gm().roundTurnManager();
  runSeconds(30.0);
  EXPECT_EQ(GlobalGameManager::playersTurn, p1);
  EXPECT_EQ(GlobalGameManager::opponentsTurn, p2);
  EXPECT_FALSE(gm().ShootButton->activeSelf());
  EXPECT_EQ(countLog("GAME IS FINISHED."), 1);
  EXPECT_EQ(gm().timeText->text, "0:00");
}

TEST_F(MatchEndTest, MatchClockEndsAtTheEndOfAPocketingWithoutItsWhistle) {
  GlobalGameManager::matchClockEnabled = true;
  GlobalGameManager::gameTimer = 180;
  load();
  // Set after load() so that settling does not use it up. The 3 s run out while the pocketing is
  // still playing out, and the white man's 10 points decide the match for side 1.
  gm().matchTimeLeft = 3.0f;
  shoot("Player");
  dropInPocket(piece("WhiteMan-2"));
  runSeconds(0.2);
  audio().clearPlayed();
  ASSERT_TRUE(runUntil([] { return GlobalGameManager::gameIsFinished; }, 7.0));
  EXPECT_EQ(countLog("Player 1 is the winner!!"), 1);
  runSeconds(1.0);
  EXPECT_EQ(countPlayed("game/start-whistle"), 0);
  EXPECT_FALSE(gm().StrikerPos->activeSelf());
}

TEST_F(MatchEndTest, MatchClockOffPlaysOn) {
  GlobalGameManager::matchClockEnabled = false;
  load();
  // Longer than the default 180 s, so a clock that still counted would have reached zero by now.
  runSeconds(200.0);
  EXPECT_FALSE(GlobalGameManager::gameIsFinished);
  EXPECT_FALSE(gm().timeText->shown());
}

}  // namespace
}  // namespace matchtest
