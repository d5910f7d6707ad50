#include "online/net/headless_seat.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "online/auto_seat.h"
#include "online/net/online_client.h"

namespace online {

namespace {

// How long the server keeps a dropped seat (its default): the client tries to come back within it.
constexpr int kResumeSeconds = 60;

}  // namespace

int runHeadlessSeat(const HeadlessSeatOptions& options, std::FILE* out) {
  std::string host, port, error;
  if (!splitHostPort(options.server, host, port)) {
    std::fprintf(stderr, "carrom: --online needs HOST:PORT, got '%s'\n", options.server.c_str());
    return 1;
  }
  AutoSeat seat(options.seed);
  bool gotResult = false;
  std::string closedWhy;
  // The seat's room and token, once the server gave them: what takes the seat back after a drop.
  std::string code, token;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(options.maxSeconds * 1000));
  auto secondsLeft = [&] {
    return std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
  };
  for (bool first = true;; first = false) {
    OnlineClient client;
    client.onRefused = [](const std::string& why) {
      std::fprintf(stderr, "carrom: a server message refused: %s\n", why.c_str());
    };
    if (first) {
      if (!client.connect(host, port, 10, error)) {
        std::fprintf(stderr, "carrom: %s\n", error.c_str());
        return 1;
      }
      client.send(options.join ? make(Kind::Join, {{"code", *options.join}}) : make(Kind::Create));
    } else {
      // Dropped: try again every second within the seat's time to come back.
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(kResumeSeconds);
      bool back = false;
      while (!back && std::chrono::steady_clock::now() < giveUp && secondsLeft() > 0) {
        back = client.connect(host, port, 5, error);
        if (!back) std::this_thread::sleep_for(std::chrono::seconds(1));
      }
      if (!back) {
        std::fprintf(stderr, "carrom: lost the server: %s\n", error.c_str());
        return 1;
      }
      client.send(make(Kind::Join, {{"code", code}, {"token", token}}));
    }
    const std::string stopped = client.run(
        [&](OnlineClient& c, const Message& m) {
          const nlohmann::json& b = m.body;
          switch (m.kind) {
            case Kind::Room:
              code = b.at("code").get<std::string>();
              token = b.at("token").get<std::string>();
              std::fprintf(out, "room: %s\n", code.c_str());
              break;
            case Kind::Joined:
              if (b.contains("token")) {
                code = b.at("code").get<std::string>();
                token = b.at("token").get<std::string>();
              }
              if (b.value("resumed", false))
                std::fprintf(out, "online: back in seat %d\n", b.at("seat").get<int>());
              else
                std::fprintf(out, "joined: seat %d\n", b.at("seat").get<int>());
              break;
            case Kind::Board:
              if (b.at("settled").get<bool>()) std::fprintf(out, "settled: %s\n", encode(b).c_str());
              break;
            case Kind::Event: {
              // The other seat's connection and the pause: what a player is told on screen.
              const std::string what = b.at("what").get<std::string>();
              if (what == "away" || what == "back" || what == "paused" || what == "resumed")
                std::fprintf(out, "online: seat %d %s\n", b.value("seat", 0), what.c_str());
              break;
            }
            case Kind::Result:
              std::fprintf(out, "%s\n", b.at("line").get<std::string>().c_str());
              gotResult = true;
              std::fflush(out);
              return false;
            case Kind::Error: {
              const std::string why = b.at("code").get<std::string>();
              // A refusal of a move is the seat's to handle; anything else ends the session.
              if (why == "no-room" || why == "room-full" || why == "too-many-joins" || why == "expired" ||
                  why == "closed" || why == "idle" || why == "no-match" || why == "full" || why == "bad-token" ||
                  why == "replaced") {
                closedWhy = why;
                return false;
              }
              break;
            }
            default:
              break;
          }
          std::fflush(out);
          for (const nlohmann::json& reply : seat.onMessage(m)) c.send(reply);
          return true;
        },
        std::max(secondsLeft(), 0.0));
    if (gotResult) return 0;
    // Only a connection that dropped is tried again; a room that closed, or time run out, ends it.
    if (!closedWhy.empty() || token.empty() || stopped.rfind("closed", 0) != 0 || secondsLeft() <= 0) {
      std::fprintf(stderr, "carrom: online session ended without a result (%s)\n",
                   closedWhy.empty() ? stopped.c_str() : closedWhy.c_str());
      return 1;
    }
    std::fprintf(out, "online: connection lost (%s), coming back\n", stopped.c_str());
    std::fflush(out);
  }
}

}  // namespace online
