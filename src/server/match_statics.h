// MatchStatics: the match's process-wide state (the referee's static fields, the result's
// figures, the Classic referee's game, the striker control's and the computer's, the global
// random generator), taken out and put back whole.
//
// The game keeps one match's state in static fields, which is right for a game that plays one
// match at a time; the fields are per thread. A server's room thread plays many rooms' matches,
// one room's frames after another's: before a room's frames it puts that room's state in the
// thread's fields, after them it takes it out again, so no room ever sees another's turn, score
// or shot count, and rooms on other threads never meet it at all.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/scene/scene_object.h"
#include "match/classic_rules.h"
#include "match/match_figures.h"
#include "match/match_rules.h"

class MatchStatics {
 public:
  // The state as a fresh process has it: what a room starts its match from.
  static MatchStatics fresh();
  // The state as the process has it now.
  static MatchStatics capture();
  // Makes this the process's state.
  void restore() const;

  RuleSet rules() const { return ruleSet; }
  bool quick() const { return quickTurns; }

 private:
  int gameMode = 0, round = 0;
  bool playersTurn = false, opponentsTurn = false;
  std::string whosTurn;
  bool shootHappened = false, goalHappened = false, gameIsFinished = false;
  int whiteGeeti = 0, opponentGoals = 0, totalPocketedPieces = 0, queenGeeti = 0, goalLimit = 18;
  float baseShootTime = 15, timeStepToAdvanceRound = 5, maxDistance = 3;
  std::string player1Name, cpuName, player2Name;
  float gameTimer = 180;
  bool matchClockEnabled = true;
  int pocketingsInFlight = 0, shotsTaken = 0, turnBegunAfterShot = 0, lastPocketedShot = 0;
  bool quickTurns = false;
  RuleSet ruleSet = RuleSet::Points;
  std::array<PocketedMen, 2> figureSides{};
  int figureQueenSide = 0;
  std::array<int, 2> figureFinalPoints{};
  bool figuresFinished = false;
  ClassicGame classicGame{};
  std::vector<StrokeEvent> classicStrokeEvents;
  ClassicStroke classicLastStroke{};
  std::vector<int> classicMenOnBoardAtEnd;
  int classicFouls = 0;
  int classicStrokes = 0;
  bool canShoot = true;
  std::vector<engine::SceneObject*> opponentTeam;
  bool opponentCanShoot = true;
  std::vector<engine::SceneObject*> playerTeam, player2Team;
  int playerFormation = 0, playerFlag = 0, player2Formation = 0, player2Flag = 0;
  engine::Random random;
};
