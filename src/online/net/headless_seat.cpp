#include "online/net/headless_seat.h"

#include "online/auto_seat.h"
#include "online/net/online_client.h"

namespace online {

int runHeadlessSeat(const HeadlessSeatOptions& options, std::FILE* out) {
  std::string host, port, error;
  if (!splitHostPort(options.server, host, port)) {
    std::fprintf(stderr, "carrom: --online needs HOST:PORT, got '%s'\n", options.server.c_str());
    return 1;
  }
  OnlineClient client;
  if (!client.connect(host, port, 10, error)) {
    std::fprintf(stderr, "carrom: %s\n", error.c_str());
    return 1;
  }
  client.onRefused = [](const std::string& why) { std::fprintf(stderr, "carrom: a server message refused: %s\n", why.c_str()); };
  if (options.join)
    client.send(make(Kind::Join, {{"code", *options.join}}));
  else
    client.send(make(Kind::Create));
  AutoSeat seat(options.seed);
  bool gotResult = false;
  std::string closedWhy;
  const std::string stopped = client.run(
      [&](OnlineClient& c, const Message& m) {
        const nlohmann::json& b = m.body;
        switch (m.kind) {
          case Kind::Room:
            std::fprintf(out, "room: %s\n", b.at("code").get<std::string>().c_str());
            break;
          case Kind::Joined:
            std::fprintf(out, "joined: seat %d\n", b.at("seat").get<int>());
            break;
          case Kind::Board:
            if (b.at("settled").get<bool>()) std::fprintf(out, "settled: %s\n", encode(b).c_str());
            break;
          case Kind::Result:
            std::fprintf(out, "%s\n", b.at("line").get<std::string>().c_str());
            gotResult = true;
            std::fflush(out);
            return false;
          case Kind::Error: {
            const std::string code = b.at("code").get<std::string>();
            // A refusal of a move is the seat's to handle; anything else ends the session.
            if (code == "no-room" || code == "room-full" || code == "too-many-joins" || code == "expired" ||
                code == "closed" || code == "idle" || code == "no-match" || code == "full") {
              closedWhy = code;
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
      options.maxSeconds);
  if (gotResult) return 0;
  std::fprintf(stderr, "carrom: online session ended without a result (%s)\n",
               closedWhy.empty() ? stopped.c_str() : closedWhy.c_str());
  return 1;
}

}  // namespace online
