/*
 * Copies the static fields of a match into a value object and back again, field by field, so that
 * several matches can take turns on one thread. MatchRoom::Scope restores a room's snapshot when a
 * call starts and captures a new one when it ends. The two functions must list the same fields:
 * one missing from either would lose its changes or carry a value from one room into another.
 */
#include "server/match_statics.h"

#include "match/classic_referee.h"
#include "match/global_game_manager.h"
#include "play/opponent_ai.h"
#include "play/player_ai.h"
#include "play/player_controller.h"

// Reads no live static, so a new room starts the same whatever the thread played before. MatchRoom
// initialises its snapshot from this, and its constructor's Scope puts it in place before the
// scene loads.
MatchStatics MatchStatics::fresh() {
  MatchStatics s;  // the members' initialisers are the fields' own
  return s;
}

// Copies without clearing: the statics keep this match's values until the next restore overwrites
// them.
MatchStatics MatchStatics::capture() {
  using G = GlobalGameManager;
  MatchStatics s;
  s.gameMode = G::gameMode;
  s.round = G::round;
  s.playersTurn = G::playersTurn;
  s.opponentsTurn = G::opponentsTurn;
  s.whosTurn = G::whosTurn;
  s.shootHappened = G::shootHappened;
  s.goalHappened = G::goalHappened;
  s.gameIsFinished = G::gameIsFinished;
  s.whiteGeeti = G::WhiteGeeti;
  s.opponentGoals = G::opponentGoals;
  s.totalPocketedPieces = G::TotalPocketedPieces;
  s.queenGeeti = G::QueenGeeti;
  s.goalLimit = G::goalLimit;
  s.baseShootTime = G::baseShootTime;
  s.timeStepToAdvanceRound = G::timeStepToAdvanceRound;
  s.maxDistance = G::maxDistance;
  s.player1Name = G::player1Name;
  s.cpuName = G::cpuName;
  s.player2Name = G::player2Name;
  s.gameTimer = G::gameTimer;
  s.matchClockEnabled = G::matchClockEnabled;
  s.pocketingsInFlight = G::pocketingsInFlight;
  s.shotsTaken = G::shotsTaken;
  // MatchRoom::watchFrame compares this with the shot it last announced. Were another room's 7
  // left here in place of this room's 4, a turn could be announced twice.
  s.turnBegunAfterShot = G::turnBegunAfterShot;
  s.lastPocketedShot = G::lastPocketedShot;
  s.quickTurns = G::quickTurns;
  s.ruleSet = G::ruleSet;
  s.figureSides = MatchFigures::sides;
  s.figureQueenSide = MatchFigures::queenSide;
  s.figureFinalPoints = MatchFigures::finalPoints;
  s.figuresFinished = MatchFigures::finished;
  s.classicGame = ClassicReferee::game;
  s.classicStrokeEvents = ClassicReferee::strokeEvents;
  s.classicLastStroke = ClassicReferee::lastStroke;
  s.classicMenOnBoardAtEnd = ClassicReferee::menOnBoardAtEnd;
  s.classicFouls = ClassicReferee::fouls;
  // Compared with the room's strokesSeen_ after each frame; a difference sends out the last
  // stroke's verdict, so the two must travel together.
  s.classicStrokes = ClassicReferee::strokes;
  s.canShoot = playerController::canShoot;
  // The team lists copy pointers, not scene objects, so a snapshot refers to the same pieces as
  // the running scene.
  s.opponentTeam = OpponentAI::myTeam;
  s.opponentCanShoot = OpponentAI::opponentCanShoot;
  s.playerTeam = PlayerAI::playerTeam;
  s.player2Team = PlayerAI::player2Team;
  s.playerFormation = PlayerAI::playerFormation;
  s.playerFlag = PlayerAI::playerFlag;
  s.player2Formation = PlayerAI::player2Formation;
  s.player2Flag = PlayerAI::player2Flag;
  // Keeps the room's place in its random sequence, so draws made by other rooms in between do not
  // alter it.
  s.random = engine::Random::global();
  return s;
}

// Overwrites the thread's current values, which are lost unless captured first. The snapshot is
// copied, not moved from, so MatchRoom::rules() can still read it during a call; it shows changes
// only after the next capture.
void MatchStatics::restore() const {
  using G = GlobalGameManager;
  G::gameMode = gameMode;
  G::round = round;
  G::playersTurn = playersTurn;
  G::opponentsTurn = opponentsTurn;
  G::whosTurn = whosTurn;
  G::shootHappened = shootHappened;
  G::goalHappened = goalHappened;
  G::gameIsFinished = gameIsFinished;
  G::WhiteGeeti = whiteGeeti;
  G::opponentGoals = opponentGoals;
  G::TotalPocketedPieces = totalPocketedPieces;
  G::QueenGeeti = queenGeeti;
  G::goalLimit = goalLimit;
  G::baseShootTime = baseShootTime;
  G::timeStepToAdvanceRound = timeStepToAdvanceRound;
  G::maxDistance = maxDistance;
  G::player1Name = player1Name;
  G::cpuName = cpuName;
  G::player2Name = player2Name;
  G::gameTimer = gameTimer;
  G::matchClockEnabled = matchClockEnabled;
  G::pocketingsInFlight = pocketingsInFlight;
  G::shotsTaken = shotsTaken;
  G::turnBegunAfterShot = turnBegunAfterShot;
  G::lastPocketedShot = lastPocketedShot;
  G::quickTurns = quickTurns;
  G::ruleSet = ruleSet;
  MatchFigures::sides = figureSides;
  MatchFigures::queenSide = figureQueenSide;
  MatchFigures::finalPoints = figureFinalPoints;
  MatchFigures::finished = figuresFinished;
  ClassicReferee::game = classicGame;
  ClassicReferee::strokeEvents = classicStrokeEvents;
  ClassicReferee::lastStroke = classicLastStroke;
  ClassicReferee::menOnBoardAtEnd = classicMenOnBoardAtEnd;
  ClassicReferee::fouls = classicFouls;
  ClassicReferee::strokes = classicStrokes;
  playerController::canShoot = canShoot;
  OpponentAI::myTeam = opponentTeam;
  OpponentAI::opponentCanShoot = opponentCanShoot;
  PlayerAI::playerTeam = playerTeam;
  PlayerAI::player2Team = player2Team;
  PlayerAI::playerFormation = playerFormation;
  PlayerAI::playerFlag = playerFlag;
  PlayerAI::player2Formation = player2Formation;
  PlayerAI::player2Flag = player2Flag;
  engine::Random::global() = random;
}
