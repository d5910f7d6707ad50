// carrom-server: serves online matches. Prints "listening: HOST:PORT" once it accepts
// connections and runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include "engine/core/log.h"
#include "server/room_server.h"
#include "server/server_settings.h"

int main(int argc, char** argv) {
  std::string error;
  const std::optional<ServerSettings> settings = ServerSettings::parse(argc, argv, error);
  if (!settings) {
    if (error == "help") {
      std::fputs(ServerSettings::usage(), stdout);
      return 0;
    }
    std::fprintf(stderr, "carrom-server: %s (see --help)\n", error.c_str());
    return 2;
  }
  engine::log::setTerminalLevel(engine::LogLevel::Error);
  std::signal(SIGPIPE, SIG_IGN);
  boost::asio::io_context io;
  RoomServer server(io, *settings);
  if (!server.listen(error)) {
    std::fprintf(stderr, "carrom-server: %s\n", error.c_str());
    return 1;
  }
  boost::asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code&, int) {
    server.stop();
    io.stop();
  });
  server.start();
  std::printf("listening: %s:%u\n", settings->host.c_str(), static_cast<unsigned>(server.port()));
  std::fflush(stdout);
  io.run();
  return 0;
}
