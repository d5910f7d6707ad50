// OpponentAI: the computer opponent. On side 2's turn in a match against the computer it waits
// one second, chooses the unit to shoot with and the point to aim at, gives that unit one
// impulse of fixed strength and starts the match state's post-shot task. It never varies its
// strength and does not choose a pocket; its aim is a straight shot at one target piece,
// corrected by a small offset along y when shooter and target are far apart along y.
//
// At creation it names the "Player"-tagged units "Opponent-Player-<i>" and skins them with the
// computer's flag ("OpponentFlag").
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/tasks/task.h"
#include "play/opponent_level.h"
#include "play/shot_plan_job.h"
#include "play/shot_planner.h"

class OpponentAI : public engine::Component {
 public:
  // A new match scene forgets the last one's units, even when this component never wakes
  // (two-player matches deactivate it first).
  OpponentAI() { myTeam.clear(); }
  // The units the computer may shoot with: the active "Player"-tagged objects at creation.
  static thread_local std::vector<engine::SceneObject*> myTeam;
  // True lets the computer start one shot; cleared when a shot starts, set by the turn cycle.
  static thread_local bool opponentCanShoot;

  // Seconds between noticing the turn and shooting.
  static constexpr float kThinkSeconds = 1.0f;
  // A planning level thinks for the first part of that second (on a worker thread, on a copy of
  // the board) and slides the striker to its chosen point in the rest.
  static constexpr float kPlanSeconds = 0.5f;
  // Set for a whole run by the command line's --difficulty: every match plays at this level,
  // whatever the profile says.
  static std::optional<OpponentLevel> levelOverride;
  // Where the platform has no threads (the browser) the plan is worked on in the frames of that
  // half second, on the frame's thread: at least this much of each frame (seconds of the steady
  // clock; 0 plays out exactly one shot a frame), more when the rest of the plan would not fit in
  // the frames left, but never so much that a frame's real length (what the last one took
  // without the plan's share, plus the plan's share) passes planFrameBudgetSeconds. A device too
  // slow for that (the rest did not fit at that budget three frames running, or the half second
  // is about to end) holds the game's clock (see `Clock::hold`) and goes on planning in later
  // frames with no game time passing (nothing moves, so those frames are cheap to show), so the
  // shot is the same and leaves at the same game moment as on the desktop, whatever the device's
  // speed and frame rate, and no frame does the rest at once. Unset, the plan runs whole on a worker thread. The
  // command line's --plan-slice sets it for a run (the desktop then thinks as the browser does).
  static std::optional<double> planSliceSeconds;
  static constexpr double kBrowserPlanSlice = 0.002;
  static double planFrameBudgetSeconds;  // 0.040 (tests lower it to act as a slow device)
  // The game time before the half second's end at which a plan not yet done holds the clock:
  // the longest frame the clock takes (its clamp) and a margin, so the half second cannot end
  // before the hold is in force.
  static constexpr double kPlanHoldAhead = 0.11;
  // A unit must lie strictly more than this to the right of the target to be a candidate.
  static constexpr float kCandidateMargin = 1.5f;
  // At or below this angle (degrees) between basket centre and target, the shot goes straight.
  static constexpr float kStraightAngle = 10.0f;

  // Editor settings.
  std::vector<engine::TextureId> availableFlags;  // one flag per team index 0..20
  engine::TextureId neutralFlag = 0;               // shown for a team index outside the array
  engine::SceneObject* Striker = nullptr;          // shoots when no unit qualifies

  // Looked up when the component is created (target: every frame).
  engine::SceneObject* target = nullptr;              // first active "ball"
  engine::SceneObject* PlayerBasketCenter = nullptr;  // "PlayerBasketCenter"
  engine::SceneObject* gameController = nullptr;      // "GameController"

  // State of the current shot.
  engine::SceneObject* bestShooter = nullptr;
  engine::Vec3 directionToTarget;  // last aim direction, not normalised
  float shootPower = 40;
  bool isReadyToShoot = false;     // ends the diagnostic overlay when true
  // The level of this match, read at creation (see opponent_level::forMatch).
  OpponentLevel level = OpponentLevel::Easy;
  // The last planned shot (Medium and Hard), as played: with the hand's error.
  PlannedShot lastPlan;

  void awake() override;
  void update() override;

  // One computer shot: wait, then `takeShot`.
  engine::Task shoot();
  // Chooses shooter and aim, applies the impulse and starts the overlay and the post-shot
  // task. With no piece tagged "ball" left it takes no shot: the turn then passes when the
  // shot clock runs out. Returns whether a shot was taken.
  bool takeShot();
  // The decision alone: looks up the target, chooses `bestShooter` and `directionToTarget`
  // and gives the impulse to apply; false with nothing to aim at. Changes nothing else.
  bool decideShot(engine::Vec3& impulse);
  // The side the computer shoots from, with its team's strength.
  ShooterSide side() const;
  // A planning level's shot: plan on a copy of the board while the second passes, slide the
  // striker to the planned point, then one impulse as the original opponent gives.
  engine::Task plannedShot();
  // What one sliced plan did, for its log line.
  struct SlicedPlan {
    int frames = 0;      // frames that worked on it
    int heldFrames = 0;  // of them, frames with the game's clock held
    int leftAtHold = 0;  // play-outs left when the clock was first held
  };
  // Works on `job` a slice a frame until it is done (see planSliceSeconds), the half second
  // ending `halfSecondEnds` (game time).
  engine::Task planInSlices(std::shared_ptr<ShotPlanJob> job, double sliceSeconds, double halfSecondEnds,
                            std::shared_ptr<SlicedPlan> report);
  // Draws the hand's error for `plan` from the match's generator and applies it.
  static PlannedShot playedByHand(const PlannedShot& plan, const ShooterSide& side, OpponentLevel level,
                                  engine::Random& rng);
  // The diagnostic overlay of the current shot: each frame it refreshes `debugLines` for a
  // development view (nothing of it is in the game's picture). It ends when the shot's settle
  // time has passed or `isReadyToShoot` is set, so it never outlives its shot.
  engine::Task visualDebug();

  // One line of the overlay, in world units.
  struct DebugLine {
    engine::Vec3 from;
    engine::Vec3 to;
    engine::Color color;
  };
  std::vector<DebugLine> debugLines;

  // The choice of shooter for target position T among `team` (see the class comment):
  // the nearest unit with x > Tx + 1.5 (later wins ties), else `fallback`.
  static engine::SceneObject* chooseShooter(const std::vector<engine::SceneObject*>& team,
                                            engine::SceneObject* fallback, engine::Vec3 T);
  // The offset along y for a vertical gap `a` and the shooter's size h (its local z scale).
  static float aimOffset(float a, float h);
  // The aim direction (not normalised) from shooter S at target T with basket centre C and
  // shooter size h.
  static engine::Vec3 aimDirection(engine::Vec3 S, engine::Vec3 T, engine::Vec3 C, float h);
  // The impulse of a computer shot along `direction` for a team's shot power P.
  static engine::Vec3 shotImpulse(engine::Vec3 direction, float shootPower, float shotPower);

  // Shots this component has started since the process began (for reports and tests).
  static thread_local int shotsFired;
  // Of the plans worked on in slices since the process began: the frames that did a slice, the
  // frames of them with the clock held, the most play-outs any one frame did, and the play-outs
  // still left when a half second ended (never any: the hold waits for them; for reports and
  // tests).
  static thread_local int planSlices;
  static thread_local int planHeldFrames;
  static thread_local int planMostInOneFrame;
  static thread_local int planLeftAtEnd;
};
