/*
 * Turns the command line into a ServerSettings, starting from the header's defaults and
 * overwriting the fields that the given options name. parse walks the arguments as pairs of a name
 * and its value, and the number helpers check range and form. The first mistake ends it with a
 * message in `error`, so a caller gets complete settings or none.
 */
#include "server/server_settings.h"

#include <charconv>
#include <cmath>

#include "server/room_directory.h"
#include <string_view>

namespace {

// Reading must stop at the very end of the text, so "10s" and an empty value fail. from_chars also
// accepts "inf" and "nan", which isfinite turns away. A number under `min` has already been
// written to `out` when this returns false, so the caller must drop it, as parse drops its whole
// ServerSettings.
bool parseDouble(std::string_view text, double min, double& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out) && out >= min;
}

// A number too big for int fails through `ec` instead of wrapping; "2.5" fails because reading
// stops at the point.
bool parseInt(std::string_view text, int min, int& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= min;
}

}  // namespace

const char* ServerSettings::usage() {
  // The defaults named here are copies of the initialisers in ServerSettings: change both
  // together.
  return "usage: carrom-server [options]\n"
         "\n"
         "Serves online carrom matches over WebSocket (plain ws://; put TLS in a reverse proxy).\n"
         "  --listen HOST:PORT        where to listen (default 127.0.0.1:8787; port 0: any free one)\n"
         "  --allow-origin ORIGIN     a web page origin allowed to connect (repeatable)\n"
         "  --idle-seconds S          close connections and rooms idle this long (default 600)\n"
         "  --handshake-seconds S     time allowed for the WebSocket handshake (default 10)\n"
         "  --resume-seconds S        time a dropped player has to come back (default 60)\n"
         "  --rate N                  messages per second per connection (default 20, burst 2N)\n"
         "  --join-failures N         failed joins per address per minute (default 10)\n"
         "  --max-rooms N             rooms at once (default 2000)\n"
         "  --frames-per-tick N       match frames per 1/60 s tick (default 1: real time)\n"
         "  --room-threads N          threads that play the rooms (default: one per core but one)\n"
         "  --match-seconds S         every match's clock length instead of the creator's choice\n"
         "  --stats SECONDS           print tick times and the room count this often\n"
         "  --directory redis://HOST:PORT  the room directory shared with other servers\n"
         "  --advertise HOST:PORT     this server's address as players reach it (for the directory)\n"
         "  --help                    show this text\n";
}

std::optional<ServerSettings> ServerSettings::parse(int argc, char** argv, std::string& error) {
  ServerSettings s;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool hasValue = i + 1 < argc;
    const std::string_view v = hasValue ? std::string_view(argv[i + 1]) : std::string_view();
    auto bad = [&](const std::string& what) {
      error = std::string(a) + " " + what;
      return std::nullopt;
    };
    // Comes before the value check because it takes no value. The bare word "help" sets it apart
    // from a mistake, whose message names the option.
    if (a == "--help") {
      error = "help";
      return std::nullopt;
    }
    if (!hasValue) return bad("needs a value");
    // Steps onto the value, so that the loop's own step reaches the next option: with "--rate 5
    // --stats 2", i goes 1, 2, 3.
    ++i;
    if (a == "--listen") {
      const size_t colon = v.rfind(':');
      int port = 0;
      if (colon == std::string_view::npos || colon == 0 || !parseInt(v.substr(colon + 1), 0, port) || port > 65535)
        return bad("needs HOST:PORT");
      s.host = std::string(v.substr(0, colon));
      s.port = static_cast<uint16_t>(port);
    } else if (a == "--allow-origin") {
      if (v.empty()) return bad("needs an origin");
      s.allowedOrigins.emplace_back(v);
    } else if (a == "--idle-seconds") {
      if (!parseDouble(v, 0.1, s.idleSeconds)) return bad("needs seconds (at least 0.1)");
    } else if (a == "--handshake-seconds") {
      if (!parseDouble(v, 0.1, s.handshakeSeconds)) return bad("needs seconds (at least 0.1)");
    } else if (a == "--resume-seconds") {
      if (!parseDouble(v, 0.1, s.resumeSeconds)) return bad("needs seconds (at least 0.1)");
    } else if (a == "--rate") {
      if (!parseDouble(v, 1, s.messagesPerSecond)) return bad("needs a number of at least 1");
      // The burst follows the rate, in the ratio of the defaults (20 and 40): a rate of 5 lets 10
      // come at once.
      s.messageBurst = 2 * s.messagesPerSecond;
    } else if (a == "--join-failures") {
      if (!parseInt(v, 1, s.joinFailuresPerMinute)) return bad("needs a whole number of at least 1");
    } else if (a == "--max-rooms") {
      if (!parseInt(v, 1, s.maxRooms)) return bad("needs a whole number of at least 1");
    } else if (a == "--frames-per-tick") {
      if (!parseInt(v, 1, s.framesPerTick) || s.framesPerTick > 60) return bad("needs 1 to 60");
    } else if (a == "--room-threads") {
      if (!parseInt(v, 1, s.roomThreads) || s.roomThreads > 256) return bad("needs 1 to 256");
    } else if (a == "--match-seconds") {
      if (!parseDouble(v, 5, s.matchSeconds)) return bad("needs seconds (at least 5)");
    } else if (a == "--directory") {
      if (!RoomDirectory::parseUrl(v)) return bad("needs redis://HOST:PORT");
      s.directory = std::string(v);
    } else if (a == "--advertise") {
      const size_t colon = v.rfind(':');
      int port = 0;
      // Port 0 is refused here, unlike in --listen: players need a real port to connect to.
      if (colon == std::string_view::npos || colon == 0 || !parseInt(v.substr(colon + 1), 1, port) || port > 65535)
        return bad("needs HOST:PORT");
      s.advertise = std::string(v);
    } else if (a == "--stats") {
      if (!parseDouble(v, 0.1, s.statsSeconds)) return bad("needs seconds (at least 0.1)");
    } else {
      error = "unknown option '" + std::string(a) + "'";
      return std::nullopt;
    }
  }
  return s;
}
