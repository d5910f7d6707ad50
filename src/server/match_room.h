// MatchRoom: one online room's match, played headless by the game's own match scene, physics
// and rules, with both sides as persons (the two-player mode). Seat 1 plays side 1 from the near
// baseline, seat 2 side 2 from the far one.
//
// The seats' intents reach the match only as a player's hand would give them: a drag of the
// placement handle, a tap on SHOOT, a pull back from the striker and a release, pushed as pointer
// events through the scene's camera into the engine's input. Each is checked first against whose
// turn it is, the striker control's `canShoot` and the phase of the turn; a refused intent
// changes nothing. What the match does comes out as protocol messages for one seat or both:
// boards while anything moves (every third frame, 20 a second at 60 frames a second) and once
// it has settled, the events, each turn and the result.
//
// The match keeps its state in static fields, one set per thread: every call here puts this
// room's state in the calling thread's set first and takes it out after (MatchStatics), so calls
// for different rooms may interleave on one thread, and rooms may play on different threads at
// once. One room's calls must not overlap (its server holds a lock for each).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "online/protocol.h"
#include "server/match_statics.h"

namespace engine {
class Collider;
class RigidBody;
class Runtime;
class HeadlessRunner;
class Scene;
}  // namespace engine
class GlobalGameManager;
class PieceBehaviour;

struct MatchSetup {
  int team1 = 0, team2 = 1;            // team indices 0..20
  int formation1 = 0, formation2 = 0;  // formations 0..4
  int length = 0;                      // the saved match length: 0 180 s, 1 300 s, 2 480 s
  int rules = 0;                       // the saved rules: 0 Points, 1 Classic
  bool quickTurns = false;
  double matchSeconds = 0;             // when above 0, the match clock's length instead (tests)
};

// A message for seat 1, seat 2, or both (0).
struct Outgoing {
  int seat = 0;
  std::string text;
};

class MatchRoom {
 public:
  explicit MatchRoom(const MatchSetup& setup);
  ~MatchRoom();
  MatchRoom(const MatchRoom&) = delete;
  MatchRoom& operator=(const MatchRoom&) = delete;

  // False when the match scene could not be built (then nothing else may be called).
  bool ok() const { return manager_ != nullptr; }

  // Checks one intent of `seat` (1 or 2) and, when it may be played now, schedules it. Returns
  // the refusal's code ("not-your-turn", "cannot-place", "cannot-shoot", "busy", "too-weak",
  // "match-over") or empty when accepted. Create, join, pause and leave are the room's, not the
  // match's, and are refused here as "not-a-move".
  std::string intent(int seat, const online::Message& message);

  // Plays `frames` frames of 1/60 s and appends what they produced.
  void runFrames(int frames, std::vector<Outgoing>& out);

  // Ends the match now with `loser` losing (a seat that left or stayed away too long).
  void forfeit(int loser, const std::string& endedBy, std::vector<Outgoing>& out);

  bool finished() const { return finished_; }
  // Whether the room only waits: nothing moved in its last frame and no move of a seat is being
  // played. Its next frames send nothing but what the clocks bring (a turn begun, the end), so
  // they may be played a few at a time, late by a few frames.
  bool resting() const { return !wasMoving_ && script_.empty(); }
  // The last board sent and the current turn, for a seat that comes back.
  const std::string& lastBoard() const { return lastBoardText_; }
  const std::string& lastTurn() const { return lastTurnText_; }
  const std::string& resultText() const { return resultText_; }
  uint64_t frame() const { return frame_; }
  // The rules the match plays by and whether its turns are quick, as its referee set them up.
  RuleSet rules() const { return statics_.rules(); }
  bool quickTurns() const { return statics_.quick(); }

 private:
  class Scope;  // puts this room's static state in place for the length of a call
  enum class Step { Down, Move, Up, Wait };
  struct ScriptStep {
    Step step;
    engine::Vec2 px;
  };

  int seatToPlay() const;
  bool placing() const;
  bool aiming() const;
  void queueDrag(engine::Vec3 from, engine::Vec3 to);
  void queueTap(engine::Vec3 at);
  // Whether anything on the board moves: a piece in play or the striker.
  bool anyMoving() const;
  nlohmann::json boardRows() const;
  // A settled board the same as the last is not sent again unless `always`.
  void sendBoard(bool settled, const nlohmann::json& rows, std::vector<Outgoing>& out, bool always = false);
  void watchFrame(std::vector<Outgoing>& out);
  void finish(int winner, int score1, int score2, const std::string& endedBy, std::vector<Outgoing>& out);

  MatchStatics statics_ = MatchStatics::fresh();
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<engine::HeadlessRunner> runner_;
  engine::Scene* scene_ = nullptr;
  GlobalGameManager* manager_ = nullptr;
  std::deque<ScriptStep> script_;
  // The pieces' components, looked up once: the frame's watch reads them every frame.
  struct Piece {
    engine::SceneObject* object;
    const engine::Collider* collider;
    const engine::RigidBody* body;
    const PieceBehaviour* behaviour;  // what the piece is worth, by the rules in play
    bool inPlay;
  };
  std::vector<Piece> pieces_;
  const engine::RigidBody* strikerBody_ = nullptr;
  uint64_t frame_ = 0;
  bool wasMoving_ = false;
  std::string lastSettledRows_;
  std::string lastBoardText_, lastTurnText_, resultText_;
  int announcedRound_ = -1, announcedShot_ = -1;
  bool classic_ = false;  // the room plays the Classic rules
  int strokesSeen_ = 0;   // the Classic strokes whose verdicts went out
  bool finished_ = false;
  // The match end's scores, read at its first log line (the end zeroes them in the same frame).
  bool finalSeen_ = false;
  int final1_ = 0, final2_ = 0, finalPocketed_ = 0;
};
