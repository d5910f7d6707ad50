// ServerSettings: what `carrom-server` is told on its command line, with the defaults a public
// server runs with. Tests shorten the times and speed the matches up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ServerSettings {
  std::string host = "127.0.0.1";
  uint16_t port = 8787;                 // 0: any free port (the one chosen is printed)
  // A browser's page may connect only from these origins (exact "scheme://host[:port]").
  // Programs that send no Origin (the desktop game) are not browsers and are let in.
  std::vector<std::string> allowedOrigins;
  double idleSeconds = 600;             // a connection or a room with no intent this long closes
  double handshakeSeconds = 10;         // the HTTP upgrade must be done in this time
  double resumeSeconds = 60;            // a dropped seat may come back within this; then it loses
  double messagesPerSecond = 20;        // each connection's steady rate of messages...
  double messageBurst = 40;             // ...and how many may come at once
  int joinFailuresPerMinute = 10;       // per address: failed joins before joins are refused
  int maxRooms = 2000;
  int framesPerTick = 1;                // 60 ticks a second; more frames per tick play faster
  int roomThreads = 0;                  // threads that play the rooms; 0: one per usable core but one
  double matchSeconds = 0;              // above 0: every match's clock length (tests)
  double statsSeconds = 0;              // above 0: print tick times and rooms this often
  // The room directory several servers share ("redis://HOST:PORT"); empty: this server alone.
  std::string directory;
  // This server's address as players reach it, for the directory; empty: the listening one.
  std::string advertise;

  // Parses the command line; on a mistake `error` says what and nothing is returned.
  static std::optional<ServerSettings> parse(int argc, char** argv, std::string& error);
  static const char* usage();
};
