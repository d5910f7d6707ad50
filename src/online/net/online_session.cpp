#include "online/net/online_session.h"

#include <chrono>
#include <utility>

#include "online/host_port.h"

namespace online {

namespace {

// The server's answers that end the session: the room is gone, full or closing, or this seat
// cannot be taken (back). Every other error refuses one intent and changes nothing.
bool endsTheSession(const std::string& code) {
  static const char* const kEnding[] = {"no-room", "room-full", "too-many-joins", "expired", "closed", "idle",
                                        "no-match", "full", "bad-token", "replaced", "no-code", "in-room"};
  for (const char* c : kEnding)
    if (code == c) return true;
  return false;
}

// How long a leave waits for the server to close the connection before dropping it.
constexpr double kLeaveSeconds = 3;

}  // namespace

const char* OnlineSession::statusName(Status status) {
  switch (status) {
    case Status::Idle: return "idle";
    case Status::Connecting: return "connecting";
    case Status::Waiting: return "waiting";
    case Status::Playing: return "playing";
    case Status::FriendAway: return "friend away";
    case Status::Reconnecting: return "reconnecting";
    case Status::Lost: return "lost";
    case Status::Left: return "left";
  }
  return "idle";
}

OnlineSession::OnlineSession(OpenSocket open) : OnlineSession(std::move(open), Clock{}, Timing{}) {}

OnlineSession::OnlineSession(OpenSocket open, Clock clock, Timing timing)
    : open_(std::move(open)), clock_(std::move(clock)), timing_(timing) {
  if (!clock_) {
    clock_ = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
  }
}

OnlineSession::~OnlineSession() {
  if (socket_) socket_->close();
}

double OnlineSession::now() const { return clock_(); }

bool OnlineSession::create(const nlohmann::json& setup) {
  if (status_ != Status::Idle) return false;
  hello_ = make(Kind::Create, setup.is_object() ? setup : nlohmann::json::object());
  if (!check(encode(hello_), From::Client)) return false;
  open();
  return true;
}

bool OnlineSession::join(const std::string& code) {
  if (status_ != Status::Idle) return false;
  hello_ = make(Kind::Join, {{"code", code}});
  if (!check(encode(hello_), From::Client)) return false;
  open();
  return true;
}

void OnlineSession::open() {
  if (socket_) socket_->close();
  socket_ = open_ ? open_() : nullptr;
  if (status_ == Status::Idle) {
    status_ = Status::Connecting;
    askedAt_ = now();
  }
  if (!socket_) return;  // seen as a connection that closed at once
  // The socket queues sends until it is open. A seat already given a token takes it back;
  // otherwise the first ask goes again.
  if (token_.empty())
    socket_->send(encode(hello_));
  else
    socket_->send(encode(make(Kind::Join, {{"code", code_}, {"token", token_}})));
}

void OnlineSession::lose(const std::string& why) {
  status_ = Status::Lost;
  why_ = why;
  if (socket_) socket_->close();
}

std::vector<Message> OnlineSession::update() {
  std::vector<Message> got;
  if (status_ == Status::Idle || status_ == Status::Lost) return got;
  if (status_ == Status::Left) {
    // Waiting for the server to close after the leave went out; what it says now is not shown.
    if (socket_ && (socket_->state() == Socket::State::Closed || now() - droppedAt_ > kLeaveSeconds)) {
      socket_->close();
      socket_.reset();
    } else if (socket_) {
      socket_->receive();
    }
    return got;
  }
  if (socket_) {
    for (const std::string& text : socket_->receive()) {
      Checked checked = check(text, From::Server);
      if (!checked) {
        // Not the protocol: nothing of it is used. A broken or hostile server cannot steer the seat.
        ++refusedMessages_;
        lastRefusedWhy_ = checked.error;
        continue;
      }
      keep(*checked.message);
      got.push_back(std::move(*checked.message));
      if (status_ == Status::Lost) return got;
      if (following_) {
        // The room is on another server: what else this one says is no longer ours.
        following_ = false;
        askedAt_ = now();
        open();
        return got;
      }
    }
  }
  const double t = now();
  const bool closed = !socket_ || socket_->state() == Socket::State::Closed;
  if (closed && status_ != Status::Reconnecting) {
    const std::string why = socket_ ? socket_->closedWhy() : "no connection";
    // Before the server gave a token there is no seat to take back.
    if (token_.empty()) {
      lose(why.empty() ? "closed" : why);
      return got;
    }
    status_ = Status::Reconnecting;
    why_ = why;
    droppedAt_ = t;
    nextTryAt_ = t;
  }
  if (status_ == Status::Reconnecting) {
    if (t - droppedAt_ > timing_.resumeSeconds) {
      lose(why_.empty() ? "closed" : why_);
      return got;
    }
    if (closed && t >= nextTryAt_) {
      nextTryAt_ = t + timing_.retrySeconds;
      open();
    }
  } else if (!answered_ && t - askedAt_ > timing_.answerSeconds) {
    lose("no answer from the server");
  }
  return got;
}

void OnlineSession::keep(const Message& message) {
  const nlohmann::json& b = message.body;
  switch (message.kind) {
    case Kind::Room:
      code_ = b.at("code").get<std::string>();
      token_ = b.at("token").get<std::string>();
      seat_ = b.at("seat").get<int>();
      answered_ = true;
      status_ = Status::Waiting;
      break;
    case Kind::Joined:
      if (b.contains("team1") && b.contains("team2")) teams_ = {b.at("team1").get<int>(), b.at("team2").get<int>()};
      if (b.contains("formation")) formation_ = b.at("formation").get<int>();
      if (b.contains("rules")) rules_ = b.at("rules").get<int>();
      if (b.contains("token")) {
        // This seat joined someone's room.
        code_ = b.at("code").get<std::string>();
        token_ = b.at("token").get<std::string>();
        seat_ = b.at("seat").get<int>();
        answered_ = true;
        friendJoined_ = true;
        status_ = Status::Playing;
      } else if (b.value("resumed", false)) {
        // This seat's connection came back.
        ++resumes_;
        why_.clear();
        status_ = !friendJoined_ ? Status::Waiting : friendAway_ ? Status::FriendAway : Status::Playing;
      } else {
        // The friend took the second seat of this seat's room.
        friendJoined_ = true;
        status_ = Status::Playing;
      }
      break;
    case Kind::Board:
      board_ = b;
      break;
    case Kind::Turn:
      if (result_) {
        // The first turn after a result: both asked for a rematch and a new match began.
        result_.reset();
        rematchAsked_ = {false, false};
        events_.clear();
      }
      turn_ = b;
      break;
    case Kind::Event: {
      const std::string what = b.at("what").get<std::string>();
      const int seat = b.value("seat", 0);
      if (seat != seat_ && seat != 0) {
        if (what == "away") friendAway_ = true;
        if (what == "back") friendAway_ = false;
        if (status_ == Status::Playing || status_ == Status::FriendAway)
          status_ = friendAway_ ? Status::FriendAway : Status::Playing;
      }
      if (what == "paused") paused_ = true;
      if (what == "resumed") paused_ = false;
      if (what == "rematch" && seat >= 1 && seat <= 2) rematchAsked_[seat - 1] = true;
      events_.push_back(b);
      if (events_.size() > kMaxEvents) events_.pop_front();
      break;
    }
    case Kind::Result:
      result_ = b;
      paused_ = false;
      break;
    case Kind::Error: {
      const std::string code = b.at("code").get<std::string>();
      if (code == "elsewhere")
        follow(b.value("text", ""));
      else if (endsTheSession(code))
        lose(code);
      else
        lastRefusal_ = code, ++refusals_;
      break;
    }
    default:
      break;
  }
}

void OnlineSession::follow(const std::string& address) {
  // Only an answer to create or join, and only once: a second server saying "elsewhere" too
  // would send the seat round in circles.
  std::string host, port;
  if (answered_ || followed_ || !splitHostPort(address, host, port)) return lose("elsewhere");
  followed_ = true;
  following_ = true;
  open_ = [host, port] { return openSocket(host, port, kMaxMessageBytes); };
}

int OnlineSession::seatToPlay() const {
  if (result_ || !turn_.is_object()) return 0;
  return turn_.at("seat").get<int>();
}

bool OnlineSession::send(const nlohmann::json& message) {
  if (status_ != Status::Waiting && status_ != Status::Playing && status_ != Status::FriendAway) return false;
  if (!socket_ || socket_->state() == Socket::State::Closed) return false;
  std::string text = encode(message);
  const Checked checked = check(text, From::Client);
  if (!checked || checked.message->kind == Kind::Create || checked.message->kind == Kind::Join) return false;
  socket_->send(std::move(text));
  return true;
}

bool OnlineSession::handle(double x) { return send(make(Kind::Handle, {{"x", x}})); }

bool OnlineSession::shoot() { return send(make(Kind::Shoot)); }

bool OnlineSession::shot(double direction, double strength) {
  return send(make(Kind::Shot, {{"direction", direction}, {"strength", strength}}));
}

bool OnlineSession::pause(bool on) { return send(make(Kind::Pause, {{"on", on}})); }

bool OnlineSession::rematch() { return send(make(Kind::Rematch)); }

void OnlineSession::leave() {
  if (status_ == Status::Left || status_ == Status::Lost || status_ == Status::Idle) {
    if (status_ == Status::Idle) status_ = Status::Left;
    return;
  }
  if (socket_ && socket_->state() != Socket::State::Closed) socket_->send(encode(make(Kind::Leave)));
  status_ = Status::Left;
  droppedAt_ = now();
}

}  // namespace online
