// ShotPlanner: the Medium and Hard computer's choice of shot. It lists candidate shots (striker
// point along the shooter's baseline × target piece × pocket, with cuts and, for Hard, rebounds
// off the side rails), keeps those with clear lines, ranks them by how hard they look, plays the
// best of them out at several strengths on a copy of the board (ShotSimulator) and scores what
// each did: points, keeping the turn, covering the queen, not leaving easy pieces to the other
// side. The choice is a pure function of the board, the side and the level, so the same board
// gives the same shot on any machine; the level's human error is added afterwards with
// `withNoise`, from numbers the caller draws.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "match/board_geometry.h"
#include "play/board_copy.h"
#include "play/opponent_level.h"

// The side that shoots: its baseline and how hard it can hit.
struct ShooterSide {
  float baselineY = geometry::kSide2BaselineY;
  float minX = -geometry::kBaselineHalfSpan, maxX = geometry::kBaselineHalfSpan;
  float fullImpulse = 285.0f;  // the strongest shot
  float leastImpulse = 70.0f;  // the softest the side can play
  // The striker may not stand nearer than this to a man's centre.
  float clearance = 1.0f;
};

struct PlannedShot {
  bool valid = false;
  float x = 0;                   // striker point along the baseline
  engine::Vec2 direction{0, 1};  // unit
  float impulse = 0;             // length of the impulse
  int target = -1;               // aimed piece (index into the copy's pieces), -1 none
  int pocket = -1;               // aimed pocket, -1 none
  bool rebound = false;          // off a side rail first
  float score = 0;               // what the simulation gave it
  int simulations = 0;           // shots played out on the copy to choose it
  ShotOutcome expected;          // the chosen shot as simulated, before any noise
};

// How a level plans and how steady its hand is.
struct LevelSettings {
  int strikerPoints = 0;      // along the baseline
  float maxCutDegrees = 0;    // sharper cuts are not tried
  bool rebounds = false;      // off the side rails
  int simulatedCandidates = 0;
  std::vector<float> strengths;  // fractions of full strength, each candidate is played at
  int refineSteps = 0;        // small aim corrections tried around the best
  float aimNoiseDegrees = 0;  // standard deviation of the played aim
  float strengthNoise = 0;    // standard deviation, as a fraction of the impulse

  static LevelSettings of(OpponentLevel level);
};

class ShotPlanner {
 public:
  // Threads a plan plays its shots out on by default (the results do not depend on it; where the
  // platform has no threads they all run in turn on the calling thread).
  static constexpr unsigned kThreads = 4;
  // The most threads any plan uses, whatever it is asked for: a benchmark that plays many
  // matches side by side in processes of its own lowers it to keep the machine's load in hand.
  static inline unsigned threadLimit = kThreads;
  // The whole plan at once (ShotPlanJob, finished on up to `threads` threads); a caller that must
  // not hold its thread that long runs a ShotPlanJob in pieces instead, for the same shot.
  static PlannedShot plan(const BoardCopy& board, const ShooterSide& side, OpponentLevel level,
                          unsigned threads = kThreads);
  // The planned shot as played by the level's hand: aim turned by aimNormal standard deviations,
  // strength scaled by strengthNormal ones (two standard normal numbers from the match's
  // generator).
  static PlannedShot withNoise(const PlannedShot& shot, const ShooterSide& side, OpponentLevel level,
                               float aimNormal, float strengthNormal);
  // Whether the striker may stand at x on the side's baseline.
  static bool strikerPointClear(const BoardCopy& board, const ShooterSide& side, float x);
  // Whether a disc of `radius` sliding from a to b meets no piece but those skipped.
  static bool pathClear(const BoardCopy& board, engine::Vec2 a, engine::Vec2 b, float radius, int skipA,
                        int skipB = -1);
  // Score of a simulated outcome for the side that shot.
  static float scoreOutcome(const BoardCopy& board, const ShotOutcome& outcome, int target);
};
