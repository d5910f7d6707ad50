// ShotPlanJob: one plan of ShotPlanner's as work that can be done in pieces. Building it lists and
// ranks the candidate shots (quick, geometry only); what takes the time is playing them out on the
// copy of the board, and those play-outs can be done a few at a time (`advance`, on the calling
// thread, as the browser does between frames) or all that are left at once over several threads
// (`finish`, as the desktop's worker does). Each play-out depends on its own shot alone and lands
// in its own slot, and the stages run in a fixed order, so the shot chosen is the same to the bit
// however the work was cut, on however many threads, at whatever frame rate.
#pragma once

#include <cstddef>
#include <vector>

#include "play/board_copy.h"
#include "play/opponent_level.h"
#include "play/shot_planner.h"

class ShotPlanJob {
 public:
  // Copies the board and lists the shots to play out (Easy plans nothing: done at once, with an
  // invalid shot).
  ShotPlanJob(const BoardCopy& board, const ShooterSide& side, OpponentLevel level);
  // The simulator keeps a reference to the job's own board: a job stays where it was made.
  ShotPlanJob(const ShotPlanJob&) = delete;
  ShotPlanJob& operator=(const ShotPlanJob&) = delete;

  // Plays out the next `count` shots on the calling thread (fewer where the plan needs fewer)
  // and returns whether the plan is complete.
  bool advance(int count);
  // Plays out shots on the calling thread while another of average length fits in `seconds` of the
  // steady clock (at least one whenever any is left) and returns whether the plan is complete. Time decides only how much
  // is done in this call, never which shot comes out.
  bool advanceFor(double seconds);
  // Plays out everything left, spread over up to `threads` threads.
  void finish(unsigned threads = ShotPlanner::kThreads);
  bool done() const { return stage_ == Stage::Done; }
  // Play-outs done so far, and the most the plan can still need (for pacing a slicer).
  int played() const { return played_; }
  int left() const;
  // Steady-clock seconds spent in advance() and advanceFor() so far, and in the longest call.
  double secondsWorked() const { return worked_; }
  double longestCall() const { return longestCall_; }
  // The chosen shot; valid only once done().
  const PlannedShot& result() const { return best_; }

 private:
  // A shot worth trying, before any simulation.
  struct Candidate {
    float x;
    engine::Vec2 direction;
    int target, pocket;
    bool rebound;
    float promise;  // how likely it looks, from its geometry
  };
  // A candidate at one strength, and what playing it out gave.
  struct Tried {
    Candidate c;
    float impulse;
    float score;
    ShotOutcome outcome;
  };
  // One play-out: the striker's point and the impulse it gets.
  struct Shot {
    engine::Vec2 from;
    engine::Vec2 impulse;
  };
  // Trying: every chosen candidate at every strength; Refining: the best few a little off aim
  // either side.
  enum class Stage { Trying, Refining, Done };

  std::vector<Candidate> chooseCandidates() const;
  // Plays shots_[from, to) into their slots on up to `threads` threads.
  void playRange(size_t from, size_t to, unsigned threads);
  // Moves on once every shot of the stage has its outcome.
  void endStageIfPlayed();
  void endTrying();
  void endRefining();

  BoardCopy board_;
  ShooterSide side_;
  LevelSettings settings_;
  ShotSimulator sim_;
  Stage stage_ = Stage::Trying;
  std::vector<Tried> tried_;
  std::vector<Shot> shots_;            // the current stage's play-outs
  std::vector<ShotOutcome> outcomes_;  // their outcomes, slot by slot
  size_t next_ = 0;                    // the first shot of the stage not yet played out
  int played_ = 0;
  double worked_ = 0;
  double longestCall_ = 0;
  PlannedShot best_;
};
