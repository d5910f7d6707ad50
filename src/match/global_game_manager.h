// GlobalGameManager: the referee of one match, on the object tagged "GameController" of the
// match scene "Game-c#".
//
// The match state shared by every component of the match (whose turn it is, the scores, the
// queen, the phase flags) lives in static fields: the pieces, the striker control and the
// computer opponent read and write them directly. They live for the whole process; every match
// resets them in its own set-up (awake and the scene-start task), so a match never inherits the
// previous one's state.
//
// Sides: side 1 plays while `round` is odd (the player, or player 1), its score is `WhiteGeeti`
// and its turn name "player"; side 2 plays while `round` is even (the computer, or player 2),
// its score is `opponentGoals` and its turn name "opponent". Both are point totals.
//
// Frame tasks: `managePostShoot` belongs to the component that released the shot,
// `managePostGoal` to the pocketed piece, the queen returns and crowd chants to this object.
// Each returns an engine::Task whose first step runs inside the call; the caller adopts it with
// `startTask(...)` at once. Every wait is in scaled time, so a pause (time scale 0) stops them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/tasks/task.h"
#include "match/match_rules.h"

class ClassicReferee;
class StrikerControls;

class GlobalGameManager final : public engine::Component {
 public:
  // ---- Static match state -----------------------------------------------------------------

  // 0: one player against the computer (every tournament match too); 1: two players.
  static inline thread_local int gameMode = 0;
  // Whose turn: odd = side 1, even = side 2 (only 1 and 2 occur).
  static inline thread_local int round = 0;
  static inline thread_local bool playersTurn = false;    // side 1 is to play
  static inline thread_local bool opponentsTurn = false;  // side 2 is to play
  // "player" on side 1's turns, "opponent" on side 2's; pieces credit points by it.
  static inline thread_local std::string whosTurn;
  // A shot is being resolved: both shot clocks stand still.
  static inline thread_local bool shootHappened = false;
  // A pocketing is being resolved: the clocks stand still and no turn may begin.
  static inline thread_local bool goalHappened = false;
  // The match is over: no turn begins, the clocks and the score display stop.
  static inline thread_local bool gameIsFinished = false;
  static inline thread_local int WhiteGeeti = 0;     // side 1's points
  static inline thread_local int opponentGoals = 0;  // side 2's points
  // Pieces pocketed in this match, less one per queen return.
  static inline thread_local int TotalPocketedPieces = 0;
  // 0 queen on the board; 1 pocketed, not yet covered; 2 covered.
  static inline thread_local int QueenGeeti = 0;
  // The match ends when TotalPocketedPieces exceeds this (the 19th piece).
  static inline thread_local int goalLimit = 18;
  static inline thread_local float baseShootTime = 15;          // seconds of a shot clock before the team's turn time
  static inline thread_local float timeStepToAdvanceRound = 5;  // settle time after a shot, seconds
  static inline thread_local float maxDistance = 3;             // longest pull of the striker, world units
  // Quick turns (saved "QuickTurns" = 1, read at every match's set-up): the settle time ends
  // once the board has been still for kQuickStillSeconds, but never before kQuickSettleSeconds
  // after the release; the hand-over then takes kQuickHandOverSeconds instead of
  // kHandOverSeconds, and after a pocketing the same side plays once the banner has gone.
  static inline thread_local bool quickTurns = false;
  static constexpr float kHandOverSeconds = 7;
  static constexpr float kQuickHandOverSeconds = 1.5f;
  static constexpr float kQuickSettleSeconds = 1;
  static constexpr float kQuickStillSeconds = 0.5f;
  // Slower than this (units/s) a body counts as still.
  static constexpr float kStillSpeed = 0.05f;
  static inline thread_local std::string player1Name;           // first name label
  static inline thread_local std::string cpuName;               // second name label, single player
  static inline thread_local std::string player2Name;           // second name label, two players
  // Match length in seconds from the saved "GameTime" (0: 180, 1: 300, 2: 480; other values
  // keep what it held). Starts at the default length so that a bad first value never gives a
  // match clock of 0.
  static inline thread_local float gameTimer = 180;
  // The match clock runs and ends matches; soaks and tests that play on the pieces alone turn it
  // off.
  static inline thread_local bool matchClockEnabled = true;
  // Pocketing sequences running now. One shot can drop several pieces, each with its own
  // sequence; only the last to finish hands the turn on, so the turn begins once, after every
  // banner, and never again under a shot already taken in it.
  static inline thread_local int pocketingsInFlight = 0;
  // Which shot a turn follows. Every released shot takes the next number; a turn begun after a
  // shot (by its resolution, by its pocketing, or by a shot clock) records that number, and
  // whichever of them comes second finds the turn already begun and leaves it alone. A turn
  // start that would land under a newer shot (one already rolling) is dropped too.
  static inline thread_local int shotsTaken = 0;
  static inline thread_local int turnBegunAfterShot = 0;
  // The shot whose pieces dropped last: only a pocketing of its own shot decides a shot's turn.
  static inline thread_local int lastPocketedShot = 0;
  // The rule set the match is played by, chosen at set-up from the saved "Rules" (a tournament
  // plays Points), unless this run's command line named one.
  static inline thread_local RuleSet ruleSet = RuleSet::Points;
  static inline std::optional<RuleSet> ruleSetOverride;

  // The rules of the match being played.
  static const MatchRules& rules() { return MatchRules::of(ruleSet); }
  // The counts the rules read and change, from and back into the statics above.
  static MatchTally tally();
  static void setTally(const MatchTally& tally);
  // Puts the match state above (turn, phases, scores, queen, shot counts) back to how every match
  // begins: side 1 to play, nothing pocketed, no shot taken. What a match is set up with (mode,
  // clocks, names, lengths, the rule set) is left alone: set-up and tests set those. The match's
  // set-up calls it, and so does every test that plays on the match state without a fresh process.
  static void resetMatchState();

  // ---- Editor fields (set by the scene builder) ---------------------------------------------

  engine::SceneObject* Striker = nullptr;      // carries playerController and OpponentUnitController
  // Who shoots: the play layer's controls, which the referee lets shoot turn by turn.
  StrikerControls* strikerControls = nullptr;
  engine::SceneObject* StrikerPos = nullptr;   // the placement handle of side 1
  engine::SceneObject* ShootButton = nullptr;  // its Button calls OnShootButton
  std::vector<engine::SceneObject*> geetiyan;  // the 18 carrom men and the queen
  engine::SceneObject* Queen = nullptr;
  engine::SceneObject* QueenPos = nullptr;     // the queen's home spot
  engine::SceneObject* p1TimeBar = nullptr;    // shot clock bars: x scale = time left
  engine::SceneObject* p2TimeBar = nullptr;
  std::vector<engine::SceneObject*> CarromBgs;  // at least 9 board backgrounds
  std::vector<engine::SceneObject*> Opponents;  // at least 11 opponent figures
  // Parallel English / Arabic labels; entries 1 and 2 of arab_text are the mode-specific ones.
  // Null entries are skipped.
  std::vector<engine::SceneObject*> eng_text = std::vector<engine::SceneObject*>(10, nullptr);
  std::vector<engine::SceneObject*> arab_text = std::vector<engine::SceneObject*>(10, nullptr);
  engine::TextLabel* playerGoalsText = nullptr;
  engine::TextLabel* opponentGoalsText = nullptr;
  engine::TextLabel* playerOneName = nullptr;
  engine::TextLabel* playerTwoName = nullptr;
  engine::TextLabel* timeText = nullptr;       // the match clock, m:ss
  engine::AudioClip startWistle;
  engine::AudioClip finishWistle;
  std::vector<engine::AudioClip> crowdChants;
  std::vector<engine::AudioClip> goalSfx;
  std::vector<engine::AudioClip> goalHappenedSfx;
  engine::SceneObject* goalPlane = nullptr;    // pocket banner template (kept inactive)
  engine::SceneObject* gameStatusPlane = nullptr;
  engine::SceneObject* continueTournamentBtn = nullptr;
  engine::SceneObject* statusTextureObject = nullptr;  // renderer showing the English result
  engine::SceneObject* statusTexture_arab = nullptr;   // renderer showing the Arabic result
  // Result pictures by index: 0 player wins, 1 computer wins, 2 player 1 wins, 3 player 2 wins,
  // 4 draw.
  std::vector<engine::TextureId> statusModes;
  std::vector<engine::TextureId> statusModes_arab;

  // ---- Instance state -----------------------------------------------------------------------

  float p1ShootTime = 0;  // shot clock lengths, seconds
  float p2ShootTime = 0;
  float p1TimeBarInitScale = 1;  // full clock, the bar's x scale as placed
  float p2TimeBarInitScale = 1;
  float p1TimeBarCurrentScale = 1;  // clock left; the bar's x scale follows
  float p2TimeBarCurrentScale = 1;
  bool canPlayCrowdChants = true;
  float DistanceFromStriker = 0;  // last distance measured by RepeatCheck
  engine::SceneObject* opponentAIController = nullptr;  // tagged "opponentAI"
  std::vector<engine::SceneObject*> cpuTeam;      // objects tagged "Opponent" (two-player match)
  std::vector<engine::SceneObject*> player2Team;  // objects tagged "Player_2" (single player)
  // The match clock: seconds left and its text.
  float matchTimeLeft = 0;
  bool matchClockRunning = false;
  std::string remainingTime;
  int minutes = 0;
  int seconds = 0;

  // ---- Engine hooks ---------------------------------------------------------------------------

  // Set-up at creation: names, flags, shot clock lengths from the teams, bars, mode.
  void awake() override;
  // Starts the scene-start task `onSceneStart`.
  void start() override;
  // Striker components by `canShoot`, language, score labels and shot clocks, match clock,
  // crowd chants.
  void update() override;
  // Lets the screen sleep again when the match scene goes.
  void onDestroy() override;

  // The scene-start task: keeps the screen awake, picks a board and an opponent, removes the
  // menu banner, zeroes the counters, begins side 1's turn, and whistles 1.5 s later.
  engine::Task onSceneStart();

  // ---- Turn cycle ---------------------------------------------------------------------------

  // Begins the turn `round` names; does nothing while a pocketing is resolved or after the end.
  // When the match clock has run out the match ends here instead. Side 1 (and player 2 in a
  // two-player match) gets the placement handle and the Shoot button; the computer gets the
  // striker at a random point of its baseline.
  void roundTurnManager();
  // The shot clock of side `_ID` ran out: the other side's turn.
  void setNewRound(int _ID);
  // Refills side `_ID`'s clock (1, anything else side 2) and sets its bar to scale 1.
  void fillTimeBar(int _ID);
  // Runs the clock of the side to play; hands over the turn when it reaches 0.
  void updateTimeBars();
  // Score and name labels.
  void manageGameStatus();
  // Shows the labels of the current display language.
  void language();
  // Hides the other mode's objects (tags "Opponent" / "Player_2").
  void manageGameModes();
  // Bound to the Shoot button: the striker stands where the handle is.
  void OnShootButton();
  // Moves the striker off any piece within 1.0: to its home point, or when that is covered, to
  // the nearest free point of its baseline.
  void RepeatCheck();
  // Plays `_clip` on the object's source unless the source is already playing.
  void playSfx(engine::AudioClip _clip);
  // A chant now and then; a new task is started every frame, most end at once.
  engine::Task playCrowdChants();

  // ---- Shot outcome ---------------------------------------------------------------------------

  // The shot resolution, started by whoever released the shot ("Player", "Player_2",
  // "Opponent").
  engine::Task managePostShoot(std::string _shootBy);
  // The pocketing sequence, started by the pocketed piece (`_goalBy` is not used).
  engine::Task managePostGoal(std::string _goalBy);
  // Whether a shot's settle time is over, `sinceRelease` seconds after the release with the
  // board still for the last `stillFor` seconds: at timeStepToAdvanceRound, or with quick turns
  // as soon as the board has been still long enough (but not before kQuickSettleSeconds).
  static bool settleEnds(float sinceRelease, float stillFor);
  // The wait between a shot's settle time and the next turn.
  static float handOverSeconds();
  // Whether the striker and every piece in play are still.
  bool boardStill() const;
  // Queen returns after an uncovered queen: 25 points off the shooter's side.
  engine::Task PlayerQueenRollBack();
  engine::Task CpuQueenRollBack();

  // ---- Match end ------------------------------------------------------------------------------

  // Final whistle, status screen, result by points, saved wins, coins and tournament result.
  // Nobody may place or shoot any more, whichever way the match ended.
  void manageGameFinishState();

  // The match clock has run out (and is enabled).
  bool matchClockExpired() const;

 private:
  // A score as a label shows it: the number and its text, formatted only when the number
  // changes (the label is still compared every frame, so it follows whatever wrote it last).
  struct ShownScore {
    int value = 0;
    std::string text;
  };
  static void showScore(engine::TextLabel* label, int value, ShownScore& shown);

  ShownScore shownPlayerGoals_;
  ShownScore shownOpponentGoals_;
  ClassicReferee* referee_ = nullptr;  // on this object
  // The Classic stroke's settle and verdict, after the shot `shot` released by `shooter`.
  engine::Task settleClassicStroke(Shooter shooter, int shot);
  // What `language` last showed the labels for (language, mode, label counts); -1 never.
  int shownLanguage_ = -1;
  int shownLanguageMode_ = -1;
  size_t shownEnglishLabels_ = 0;
  size_t shownArabicLabels_ = 0;

  void takeBarScales();
  void setBarScaleX(engine::SceneObject* bar, float x);
  void startMatchClock();
  void tickMatchClock();
  void showMatchClock();
  // Ends the match now because its clock ran out.
  void endMatchByClock();
  void setStatusPictures(size_t index);
  void returnQueenToBoard();
  // Begins the next turn for `shot` unless a turn has already begun after it or a newer shot
  // is under way.
  void beginTurnAfter(int shot);
  // The match is over: hides the handle and the Shoot button and takes every shot away.
  void stopPlay();
  engine::Vec3 homePoint() const;
  engine::Vec3 freeBaselinePoint(engine::Vec3 from) const;
  bool pieceNear(engine::Vec3 point, float radius) const;
};
