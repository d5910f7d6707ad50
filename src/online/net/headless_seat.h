// The headless online client: `carrom --online HOST:PORT --create` or `--join CODE`, with
// `--headless --autoplay`. It takes a seat, plays it by itself (AutoSeat) and prints, one line
// each: "room: CODE" as soon as the room exists (create), "joined: seat N", every settled board
// as "settled: <the server's message>", the other seat's connection and the pause ("online: seat
// 2 away", "... back", "... paused", "... resumed"), and at the end the match's result line. When the
// connection drops it connects again and takes its seat back with its token, for up to a minute
// ("online: connection lost ..., coming back", then "online: back in seat N").
//
// HeadlessSeat is the stepped form a frame loop drives (the browser's calls `step()` once a
// frame); `runHeadlessSeat` is the desktop's loop around it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "online/auto_seat.h"
#include "online/net/online_session.h"

namespace online {

struct HeadlessSeatOptions {
  std::string server;                // HOST:PORT
  std::optional<std::string> join;   // the code to join; otherwise a room is created
  uint64_t seed = 1;                 // where the handle goes, turn by turn
  double maxSeconds = 4 * 3600;      // gives up after this long
};

class HeadlessSeat {
 public:
  // Starts the session at once. `open` opens a socket to the server; by default `openSocket` to
  // the options' HOST:PORT. Lines go to `out`, failures to stderr.
  HeadlessSeat(const HeadlessSeatOptions& options, std::FILE* out, OnlineSession::OpenSocket open = {});

  // One frame: takes what arrived, prints it, plays the seat. False once the session is over
  // (then `exitCode()` says how); never blocks.
  bool step();
  // 0 when the match ended with a result, 1 otherwise.
  int exitCode() const { return exitCode_; }
  bool done() const { return done_; }
  const OnlineSession& session() const { return session_; }

 private:
  void finish(int code, const std::string& why);

  HeadlessSeatOptions options_;
  std::FILE* out_;
  OnlineSession session_;
  AutoSeat auto_;
  double startedAt_ = 0;
  OnlineSession::Status lastStatus_ = OnlineSession::Status::Idle;
  bool done_ = false;
  int exitCode_ = 1;
};

// Plays one online match; the exit code: 0 when it ended with a result, 1 otherwise (why on
// stderr).
int runHeadlessSeat(const HeadlessSeatOptions& options, std::FILE* out);

}  // namespace online
