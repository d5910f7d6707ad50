// carrom-server: serves online matches. Prints "listening: HOST:PORT" once it accepts
// connections and runs until SIGINT or SIGTERM.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "engine/core/log.h"
#include "server/room_server.h"
#include "server/server_settings.h"

namespace {

// "stats: rooms R, ticks N, tick p50 A ms, p99 B ms, max C ms, cpu p50 D ms, p99 E ms, threads T":
// the room threads' ticks since the last line, by the wall clock and by the threads' CPU clocks.
void printStats(RoomServer& server) {
  const std::vector<RoomThread::TickTime> ticks = server.takeTickTimes();
  std::vector<double> wall, cpu;
  for (const RoomThread::TickTime& t : ticks) {
    wall.push_back(t.wall);
    cpu.push_back(t.cpu);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  auto at = [](const std::vector<double>& v, double q) {
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))] * 1000;
  };
  std::printf("stats: rooms %zu, ticks %zu, tick p50 %.3f ms, p99 %.3f ms, max %.3f ms, cpu p50 %.3f ms, p99 %.3f ms, "
              "threads %zu\n",
              server.roomCount(), wall.size(), at(wall, 0.5), at(wall, 0.99), wall.empty() ? 0.0 : wall.back() * 1000,
              at(cpu, 0.5), at(cpu, 0.99), server.roomThreads());
  std::fflush(stdout);
}

}  // namespace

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
  boost::asio::steady_timer statsTimer(io);
  boost::asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code&, int) {
    server.stop();
    statsTimer.cancel();
    io.stop();
  });
  server.start();
  std::function<void()> scheduleStats = [&] {
    statsTimer.expires_after(std::chrono::milliseconds(static_cast<long>(settings->statsSeconds * 1000)));
    statsTimer.async_wait([&](const boost::system::error_code& ec) {
      if (ec) return;
      printStats(server);
      scheduleStats();
    });
  };
  if (settings->statsSeconds > 0) scheduleStats();
  std::printf("listening: %s:%u\n", settings->host.c_str(), static_cast<unsigned>(server.port()));
  std::fflush(stdout);
  io.run();
  return 0;
}
