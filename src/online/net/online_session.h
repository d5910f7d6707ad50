// OnlineSession: one seat of an online match, driven by the game's frame loop. It opens a Socket,
// creates a room or joins one by its code, checks every message the server sends, and keeps
// what a screen needs to draw the match: the seat's code and token, the last board, the turn,
// the events and the result, and the connection's state in a player's terms. When the connection
// drops it opens a new one by itself and takes the seat back with its token, within the time
// the server keeps a dropped seat. `update()` is called once a frame and never blocks; the
// intents (handle, SHOOT, a shot, pause, leave, rematch) go out at once or not at all.
//
// The same code runs in the desktop window, the headless client and the browser: only the
// Socket it is given differs.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/net/socket.h"
#include "online/protocol.h"

namespace online {

class OnlineSession {
 public:
  // The connection's state, as a player is told it.
  enum class Status {
    Idle,          // neither create nor join asked yet
    Connecting,    // opening the connection, or waiting for the server's answer to create/join
    Waiting,       // the room exists and the friend has not joined yet: "waiting for your friend"
    Playing,       // both seats are in the room
    FriendAway,    // the friend's connection dropped; the server keeps their seat a while
    Reconnecting,  // this seat's connection dropped and is being opened again
    Lost,          // the session is over without the player asking: see `why()`
    Left,          // the player left the room
  };
  // The status's name, as a screen looks up its words: "idle", "connecting", "waiting",
  // "playing", "friend away", "reconnecting", "lost", "left".
  static const char* statusName(Status status);

  // Opens a new socket to the server each time it is called (the first time and after a drop).
  using OpenSocket = std::function<std::unique_ptr<Socket>()>;
  // Seconds on a clock that only goes forward; the steady clock unless a test gives its own.
  using Clock = std::function<double()>;

  struct Timing {
    // How long the server keeps a dropped seat: the session tries to come back within it.
    double resumeSeconds = 60;
    // How often a new connection is tried while coming back.
    double retrySeconds = 1;
    // How long create or join may wait for the server's answer before the session is lost.
    double answerSeconds = 15;
  };

  explicit OnlineSession(OpenSocket open);
  OnlineSession(OpenSocket open, Clock clock, Timing timing);
  ~OnlineSession();
  OnlineSession(const OnlineSession&) = delete;
  OnlineSession& operator=(const OnlineSession&) = delete;

  // Starts the session: a new room with the creator's set-up (the fields of a create message),
  // or the second seat of the room `code` (typed as the player typed it: the server folds it).
  // Only from Idle; false otherwise.
  bool create(const nlohmann::json& setup = nlohmann::json::object());
  bool join(const std::string& code);

  // Once a frame: takes what arrived, keeps the state, comes back after a drop. Returns every
  // checked message that arrived in this call, oldest first (refused ones are counted and
  // dropped: see `refusedMessages`).
  std::vector<Message> update();

  // Intents. Each goes out when the seat is in its room and the connection is open, and is
  // dropped otherwise (false): an intent held back over a drop would play a move the player
  // no longer sees. The server decides whether it is this seat's turn.
  bool handle(double x);
  bool shoot();
  // `direction` in degrees on the board's plane, `strength` 0 to 1.
  bool shot(double direction, double strength);
  bool pause(bool on);
  bool rematch();
  // Gives the match up and leaves the room; the session ends (Left) at once, and keeps its
  // connection (updates go on draining it) until the server closed it or a few seconds passed,
  // so the leave is not lost with it.
  void leave();
  // Left, and still holding the connection for the leave to go out.
  bool closing() const { return status_ == Status::Left && socket_ != nullptr; }
  // Any client message of the protocol (the headless seat's own); false when it fails the
  // protocol's checks or cannot go out now.
  bool send(const nlohmann::json& message);

  Status status() const { return status_; }
  // Why the session was lost: the server's error code ("no-room", "room-full", "gone"...) or the
  // connection's reason; "" otherwise.
  const std::string& why() const { return why_; }
  // True once create or join was asked.
  bool started() const { return status_ != Status::Idle; }
  // Both seats are in and no result yet: intents may be accepted.
  bool inMatch() const { return (status_ == Status::Playing || status_ == Status::FriendAway) && !result_; }

  int seat() const { return seat_; }                  // 1 (creator) or 2; 0 before the server said
  const std::string& code() const { return code_; }   // the room's code, "" until known
  const std::string& token() const { return token_; }
  // The room's teams, [0] seat 1's, as the server's joined message names them; -1 until it did.
  const std::array<int, 2>& teams() const { return teams_; }
  // The formation the room racks, as the joined message names it; -1 until it did.
  int formation() const { return formation_; }
  // The rules the room plays (0 Points, 1 Classic), as the joined message names them; Points
  // until it did.
  int rules() const { return rules_; }
  // The last board and turn message (null until one came), the result (once the match ended).
  const nlohmann::json& board() const { return board_; }
  const nlohmann::json& turn() const { return turn_; }
  const std::optional<nlohmann::json>& result() const { return result_; }
  // Whose turn it is (0 before the first turn or after the result) and whether it is this seat's.
  int seatToPlay() const;
  bool myTurn() const { return seat_ != 0 && seatToPlay() == seat_; }
  bool paused() const { return paused_; }
  // Which seats asked for a rematch since the result ([0] seat 1).
  const std::array<bool, 2>& rematchAsked() const { return rematchAsked_; }
  // The events since the match began, oldest first, at most kMaxEvents.
  static constexpr size_t kMaxEvents = 64;
  const std::deque<nlohmann::json>& events() const { return events_; }
  // The last refusal of an intent (an error message's code, e.g. "not-your-turn"), "" if none.
  const std::string& lastRefusal() const { return lastRefusal_; }
  // How many intents the server refused so far (a screen shows each once).
  int refusals() const { return refusals_; }
  // How many server messages failed the protocol's checks, and the last reason.
  int refusedMessages() const { return refusedMessages_; }
  const std::string& lastRefusedWhy() const { return lastRefusedWhy_; }
  // How many times the connection dropped and came back.
  int resumes() const { return resumes_; }

 private:
  void open();
  void keep(const Message& message);
  void lose(const std::string& why);
  void follow(const std::string& address);
  double now() const;

  OpenSocket open_;
  Clock clock_;
  Timing timing_;
  std::unique_ptr<Socket> socket_;

  Status status_ = Status::Idle;
  // What opened the session, sent again on a fresh connection before a token is known.
  nlohmann::json hello_;
  bool answered_ = false;  // the server answered create/join
  double askedAt_ = 0;
  double droppedAt_ = 0;    // when the connection dropped (Reconnecting)
  double nextTryAt_ = 0;
  bool friendAway_ = false;
  bool friendJoined_ = false;
  // The room directory's answer that the room lives on another server: the session opens its
  // connections there from then on (followed_), starting in this update (following_).
  bool followed_ = false;
  bool following_ = false;

  int seat_ = 0;
  std::string code_, token_, why_;
  std::array<int, 2> teams_{-1, -1};
  int formation_ = -1;
  int rules_ = 0;
  nlohmann::json board_, turn_;
  std::optional<nlohmann::json> result_;
  bool paused_ = false;
  std::array<bool, 2> rematchAsked_{false, false};
  std::deque<nlohmann::json> events_;
  std::string lastRefusal_;
  int refusals_ = 0;
  int refusedMessages_ = 0;
  std::string lastRefusedWhy_;
  int resumes_ = 0;
};

}  // namespace online
