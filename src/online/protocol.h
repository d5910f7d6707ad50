// The online match's wire protocol: JSON text messages over a WebSocket, one object each, with
// the protocol's version and the message's kind:
//
//   {"v": 1, "kind": "shot", "direction": 92.5, "strength": 0.8}
//
// Clients send intents only (create, join, handle, shoot, shot, pause, leave, rematch); the server sends
// what happened (room, joined, board, event, turn, result, error). Every message is checked
// before anything reads it: its size (at most kMaxMessageBytes), its shape (an object whose
// fields are exactly the kind's, none missing that the kind needs, none it does not know),
// every field's type and range. A message that fails any check is refused whole with a reason;
// nothing of it is used. This module knows nothing of the engine, so the server, the desktop
// client and the browser client share it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace online {

inline constexpr int kProtocolVersion = 1;
// The largest message either side accepts, in bytes of its text.
inline constexpr size_t kMaxMessageBytes = 4096;

enum class Kind {
  // From a client.
  Create,  // opens a room with the creator's set-up
  Join,    // takes the second seat of a room by its code, or a seat back with its token
  Handle,  // moves the placement handle along the baseline to x
  Shoot,   // presses SHOOT: the striker stands where the handle is
  Shot,    // releases the striker: direction (degrees, board plane) and strength (0 to 1)
  Pause,   // pauses (on) or resumes the match for both seats
  Leave,   // gives the match up and leaves the room
  Rematch, // after the result: asks for another match in the same room (both seats must)
  // From the server.
  Room,    // the room exists: its code, the creator's seat and token
  Joined,  // a seat is taken (or taken back): the match starts or resumes
  Board,   // where the pieces and the striker are, while moving or settled
  Event,   // something happened: a pocketing, points, a pause, a seat's connection
  Turn,    // whose turn begins and what the board looks like
  Result,  // the match is over
  Error,   // a message was refused, or the room is closing
};

// Which side a kind is sent from.
enum class From { Client, Server };

// The kind's name on the wire ("create", "board"...).
const char* kindName(Kind kind);
std::optional<Kind> kindFromName(std::string_view name);
From sender(Kind kind);

// A message that passed every check.
struct Message {
  Kind kind;
  nlohmann::json body;  // the whole object, "v" and "kind" included
};

// The outcome of checking one message's text: the message, or why it was refused.
struct Checked {
  std::optional<Message> message;
  std::string error;  // empty when the message passed
  explicit operator bool() const { return message.has_value(); }
};

// Checks `text` as a message sent from `from`: a kind the other side never sends is refused as
// unknown, as is a kind with no name in the protocol.
Checked check(std::string_view text, From from);

// A message of `kind` with the version and kind filled in; `fields` are added to it. The text
// it encodes to passes `check` when the fields suit the kind (callers build from the same
// tables the check uses, and the tests hold them to it).
nlohmann::json make(Kind kind, nlohmann::json fields = nlohmann::json::object());
// The message's text: compact, keys in the library's order (sorted), so the same message is the
// same bytes on every machine.
std::string encode(const nlohmann::json& message);

// Limits the checks hold fields to; the server and clients use the same.
inline constexpr size_t kMaxCodeLength = 16;
inline constexpr size_t kTokenLength = 32;
inline constexpr size_t kMaxTextLength = 200;
inline constexpr int kMaxPieces = 19;
inline constexpr double kMaxBoardCoordinate = 100.0;  // world units; the board is about 20 across

}  // namespace online
