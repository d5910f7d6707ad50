// Autoplay: plays side 1's turns with the computer opponent's choice of target and aim, through
// the controls a player uses: it drags the placement handle along the baseline, taps the Shoot
// button, then drags back from the striker and lets go, all as scripted pointer events pushed
// into engine::Input. Nothing is set directly on the striker or the match state, so every
// autoplay match exercises the real handle, button and striker control.
//
// The same class runs whole headless matches for `carrom --headless --autoplay --matches N
// --seed S` (side 2 is the computer as usual) and reports each match's outcome.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/frame_stats.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "match/board_geometry.h"
#include "match/classic_rules.h"
#include "play/opponent_level.h"
#include "play/player_model.h"
#include "play/shot_planner.h"

namespace engine {
class Runtime;
}
class GlobalGameManager;

class Autoplay : public engine::Component {
 public:
  // Name of the object that carries the component in the match scene.
  static constexpr const char* kObjectName = "Autoplay";
  // Pull beyond the longest one, so every shot has full strength, as the computer's do.
  static constexpr float kPull = 3.2f;
  // Frames over which a scripted drag moves the pointer.
  static constexpr int kDragFrames = 4;
  // The handle keeps at least this far from every man, so the Shoot button stays shown.
  static constexpr float kClearance = 1.35f;
  // Attempts to place the handle in one turn before leaving the turn to its shot clock.
  static constexpr int kPlacementAttempts = 6;
  // Game seconds after the scene opens before the first move: the start whistle blows 1.5 s in,
  // and side 1 waits for it as a player would.
  static constexpr double kStartDelay = 2.0;
  // Half the playing surface and its centre's y: a piece's centre never leaves this square.
  static constexpr float kSurfaceHalf = geometry::kSurfaceHalf;
  static constexpr float kSurfaceCenterY = geometry::kBoardCenterY;

  // Shots this component has released through the striker control.
  int shotsTaken = 0;
  // How side 1 chooses its shots: Easy aims as the original computer does; Medium and Hard plan
  // them as the computer of that level would, and play them through the same controls.
  OpponentLevel level = OpponentLevel::Easy;
  // When set, side 1 plays as this person would instead (its choice and its hand), through the
  // same controls; `level` is then not used.
  std::optional<PlayerModel> model;
  // With a model or a planning level: side 1's first shot is the softest that fires, away from
  // the rack, so that side 2 meets the rack whole (for measuring what the break is worth).
  bool softBreak = false;
  // The level given to autoplay objects added by `ensureIn` (the command line's --versus).
  static inline OpponentLevel defaultLevel = OpponentLevel::Easy;

  void awake() override;
  void update() override;

  // ---- Headless matches ---------------------------------------------------------------------

  struct Options {
    int gameTime = 0;            // saved "GameTime": 0 180 s, 1 300 s, 2 480 s
    bool matchClock = true;      // false: the match ends on its pieces alone
    double maxGameSeconds = 4 * 3600;  // safety stop, reported as "limit"
    bool checkEveryFrame = true;       // board and NaN checks on every frame (else every 10th)
    OpponentLevel sideOneLevel = OpponentLevel::Easy;  // autoplay's hand
    OpponentLevel sideTwoLevel = OpponentLevel::Easy;  // the computer, saved as "Difficulty"
    std::optional<PlayerModel> sideOneModel;           // when set, autoplay's hand instead of a level
    bool quickTurns = false;                           // saved "QuickTurns"
    bool softBreak = false;                            // see Autoplay::softBreak
    engine::FrameStats* frameStats = nullptr;          // when set, each frame's time goes in
    RuleSet rules = RuleSet::Points;                   // saved as "Rules"
  };

  struct MatchResult {
    uint64_t seed = 0;
    int sideOneScore = 0;        // WhiteGeeti at the end
    int sideTwoScore = 0;        // opponentGoals at the end
    int piecesPocketed = 0;      // pocket entries that scored
    int pointsPocketed = 0;      // their points
    int queenReturns = 0;
    // The same by the side whose turn it was: what each side's score must come to.
    int pointsToSideOne = 0, pointsToSideTwo = 0;
    int queenReturnsOfSideOne = 0, queenReturnsOfSideTwo = 0;
    OpponentLevel sideOneLevel = OpponentLevel::Easy, sideTwoLevel = OpponentLevel::Easy;
    // Pieces that dropped on each side's turn (a returned queen is not taken off).
    int piecesToSideOne = 0, piecesToSideTwo = 0;
    int shots = 0;               // both sides
    int sideOneShots = 0;        // released by autoplay through the controls
    double gameSeconds = 0;
    // How the match's time went: something on the board moving, a pocketing's banner with the
    // board still, and the rest (the board still, waiting for the turn or for a shot).
    double movingSeconds = 0, bannerSeconds = 0, waitingSeconds = 0;
    // The waiting split by what it waits for: a shot released and its turn not yet passed (the
    // settle and the hand-over), side 1 to shoot (placing and aiming), side 2 to shoot (the
    // computer's thinking and its glide to its point).
    double settleWaitSeconds = 0, sideOneWaitSeconds = 0, sideTwoWaitSeconds = 0;
    std::string endedBy;         // "pieces", "clock", or "limit" when the safety stop hit
    // Invariants watched during the match.
    bool piecesStayedOnBoard = true;
    bool allFinite = true;
    std::string firstProblem;    // what broke an invariant first, empty when none did
    // A Classic game: its boards in order (the scores are the game's points).
    RuleSet rules = RuleSet::Points;
    std::vector<BoardResult> boards;
    int fouls = 0;
  };

  // Registers the game's scenes in a fresh runtime (scenes::registerAllScenes in the program).
  using SceneRegistrar = std::function<void(engine::SceneManager&)>;

  // Plays one match of "Game-c#" headless from an empty profile with the global random
  // generator seeded by `seed`, side 1 by autoplay and side 2 by the computer. It holds the
  // engine's log capture for the length of the match (to read the final scores at the match
  // end's first line) and removes it afterwards.
  static MatchResult playMatch(const SceneRegistrar& registerScenes, uint64_t seed, const Options& options);
  // Plays `matches` matches with seeds seed, seed + 1, ...; prints one line per match to `out`
  // (null: silent). The global generator is left as the last match left it.
  static std::vector<MatchResult> runMatches(const SceneRegistrar& registerScenes, int matches, uint64_t seed,
                                             const Options& options, std::FILE* out);
  // The line printed for one match.
  static std::string describe(const MatchResult& result, int index);
  // The line that ends a run: wins per side, draws, pieces per shot per side.
  static std::string summarize(const std::vector<MatchResult>& results);
  // Side 1 as a shooter: its baseline, the handle's clearance and its team's strength.
  ShooterSide sideOne() const;

  // For a windowed or open-ended headless run: adds the autoplay object to the active scene when
  // it is the match scene and has none yet. Call once per frame. Returns whether one is there.
  static bool ensureIn(engine::Runtime& runtime);

 private:
  enum class Step { Down, Move, Up, Wait };
  struct Event {
    Step step;
    engine::Vec2 px;
  };
  void queueDrag(engine::Vec3 fromWorld, engine::Vec3 toWorld);
  void queueTap(engine::Vec3 atWorld);
  void queueWait(int frames);
  void pushNext();
  // Chooses where to place the handle; false when no point of the baseline is clear.
  bool planHandle(float& x);
  void aimAndShoot(engine::SceneObject& striker);
  bool sideOneToPlace() const;

  GlobalGameManager* manager_ = nullptr;
  engine::SceneObject* basket_ = nullptr;
  std::deque<Event> script_;
  float plannedX_ = 0;
  PlannedShot plan_;            // Medium and Hard: this turn's shot, as the hand will play it
  bool planned_ = false;
  int attempts_ = 0;
  bool shotPending_ = false;   // a release was scripted; waiting to see it fire
  bool gaveUp_ = false;        // this turn is left to its shot clock
  double startTime_ = 0;
};
