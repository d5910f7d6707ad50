// The headless online client: `carrom --online HOST:PORT --create` or `--join CODE`, with
// `--headless --autoplay`. It takes a seat, plays it by itself (AutoSeat) and prints, one line
// each: "room: CODE" as soon as the room exists (create), "joined: seat N", every settled board
// as "settled: <the server's message>", the other seat's connection and the pause ("online: seat
// 2 away", "... back", "... paused", "... resumed"), and at the end the match's result line. When the
// connection drops it connects again and takes its seat back with its token, for up to a minute
// ("online: connection lost ..., coming back", then "online: back in seat N").
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace online {

struct HeadlessSeatOptions {
  std::string server;                // HOST:PORT
  std::optional<std::string> join;   // the code to join; otherwise a room is created
  uint64_t seed = 1;                 // where the handle goes, turn by turn
  double maxSeconds = 4 * 3600;      // gives up after this long
};

// Plays one online match; the exit code: 0 when it ended with a result, 1 otherwise (why on
// stderr).
int runHeadlessSeat(const HeadlessSeatOptions& options, std::FILE* out);

}  // namespace online
