// Online load: one carrom-server process with many rooms, each with two clients on loopback that
// play their seats by themselves (AutoSeat) at the server's real speed, 60 frames a second.
// Reports the server's CPU (in cores) and memory, per room too, its tick times (from its
// --stats lines) and the bytes the server sends per room. Everything is bounded: the rooms
// asked for, the seconds measured, and a deadline for seating them.
//
// A tick is one room thread's frame of all its rooms. Its time is given by the wall clock (what
// the players wait, including any time the system gave that core to another program: on a
// shared machine that is most of a bad tick) and by the thread's CPU clock (what the frames
// cost). The p99 is of every room thread's ticks in each second; the table gives the mean of
// the seconds' p99 and the worst second's.
//
// Each seat waits 0.5 to 3 s before its turn's first move, as a person would.
//
// Run: bench_online_load [--rooms N (500)] [--seconds S (20)] [--room-threads T (the server's default)]
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "online/auto_seat.h"
#include "online/protocol.h"

extern char** environ;

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// One simulated player: connects, creates or joins, and plays its seat.
class Player : public std::enable_shared_from_this<Player> {
 public:
  Player(asio::io_context& io, uint64_t seed) : ws_(io), think_(io), seat_(seed), random_(seed) {}

  std::string code;        // the room's, once known
  bool seated = false;
  uint64_t bytesIn = 0, messagesIn = 0;
  std::function<void(Player&)> onRoom;

  // `join` empty: this player creates the room.
  void start(const tcp::endpoint& at, const std::string& join) {
    beast::get_lowest_layer(ws_).async_connect(at, [self = shared_from_this(), join](beast::error_code ec) {
      if (ec) return;
      self->ws_.async_handshake("127.0.0.1", "/", [self, join](beast::error_code e) {
        if (e) return;
        self->ws_.text(true);
        self->send(!join.empty() ? online::make(online::Kind::Join, {{"code", join}}) : online::make(online::Kind::Create));
        self->read();
      });
    });
  }

 private:
  void send(const nlohmann::json& m) {
    outbox_.push_back(online::encode(m));
    if (outbox_.size() == 1) write();
  }
  void write() {
    ws_.async_write(asio::buffer(outbox_.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return;
      self->outbox_.pop_front();
      if (!self->outbox_.empty()) self->write();
    });
  }
  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t n) {
      if (ec) return;
      self->bytesIn += n;
      ++self->messagesIn;
      const online::Checked c = online::check(beast::buffers_to_string(self->buffer_.data()), online::From::Server);
      self->buffer_.consume(self->buffer_.size());
      if (c) {
        if (c.message->kind == online::Kind::Room) {
          self->code = c.message->body.at("code");
          if (self->onRoom) self->onRoom(*self);
        }
        if (c.message->kind == online::Kind::Joined || c.message->kind == online::Kind::Room) self->seated = true;
        std::vector<nlohmann::json> replies = self->seat_.onMessage(*c.message);
        // A person takes a moment before placing: each turn's first move waits 0.5 to 3 s, so
        // the rooms do not all shoot in the same frame (as they would, started together).
        const bool placing = !replies.empty() && replies.front().at("kind") == "handle";
        if (placing && c.message->kind == online::Kind::Turn) {
          const auto wait = std::chrono::milliseconds(std::uniform_int_distribution<int>(500, 3000)(self->random_));
          self->think_.expires_after(wait);
          self->think_.async_wait([self, replies](beast::error_code e) {
            if (!e)
              for (const nlohmann::json& reply : replies) self->send(reply);
          });
        } else {
          for (const nlohmann::json& reply : replies) self->send(reply);
        }
      }
      self->read();
    });
  }

  websocket::stream<beast::tcp_stream> ws_;
  asio::steady_timer think_;
  beast::flat_buffer buffer_;
  std::deque<std::string> outbox_;
  online::AutoSeat seat_;
  std::mt19937_64 random_;
};

struct ProcSample {
  double cpuSeconds = 0;
  double rssMb = 0;
};

ProcSample sample(pid_t pid) {
  ProcSample s;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const size_t close = text.rfind(')');
  if (close != std::string::npos) {
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    std::vector<std::string> fields;
    while (rest >> field) fields.push_back(field);
    // utime and stime are fields 14 and 15 of the whole line: 11 and 12 after the name.
    if (fields.size() > 12)
      s.cpuSeconds = (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) s.rssMb = std::stod(line.substr(6)) / 1024.0;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  int rooms = 500;
  double seconds = 20;
  std::string roomThreads;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rooms") == 0) rooms = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(1.0, std::atof(argv[i + 1]));
    if (std::strcmp(argv[i], "--room-threads") == 0) roomThreads = std::to_string(std::max(1, std::atoi(argv[i + 1])));
  }
  std::signal(SIGPIPE, SIG_IGN);

  int fds[2];
  if (pipe(fds) != 0) return 1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const std::string maxRooms = std::to_string(rooms + 10);
  std::vector<const char*> args = {CARROM_SERVER_BINARY, "--listen",        "127.0.0.1:0", "--stats", "1",
                                   "--max-rooms",        maxRooms.c_str(), "--join-failures", "100000"};
  if (!roomThreads.empty()) {
    args.push_back("--room-threads");
    args.push_back(roomThreads.c_str());
  }
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], &actions, nullptr, const_cast<char**>(args.data()), environ) != 0) return 1;
  close(fds[1]);
  FILE* out = fdopen(fds[0], "r");
  char line[512];
  int port = 0;
  if (fgets(line, sizeof line, out) != nullptr) std::sscanf(line, "listening: 127.0.0.1:%d", &port);
  if (port == 0) return 1;
  std::mutex statsMutex;
  std::vector<std::string> statsLines;
  std::thread reader([&] {
    while (fgets(line, sizeof line, out) != nullptr) {
      std::lock_guard lock(statsMutex);
      statsLines.emplace_back(line);
    }
  });

  const ProcSample idle = sample(pid);
  asio::io_context io;
  const tcp::endpoint at(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
  std::vector<std::shared_ptr<Player>> players;
  for (int r = 0; r < rooms; ++r) {
    auto creator = std::make_shared<Player>(io, 2 * r + 1);
    creator->onRoom = [&io, &players, at, r](Player& p) {
      auto joiner = std::make_shared<Player>(io, 2 * r + 2);
      players.push_back(joiner);
      joiner->start(at, p.code);
    };
    players.push_back(creator);
    creator->start(at, "");
  }
  // Seat everyone (bounded), then measure.
  const auto seatBy = Clock::now() + std::chrono::seconds(60);
  auto allSeated = [&] {
    if (static_cast<int>(players.size()) < 2 * rooms) return false;
    for (auto& p : players)
      if (!p->seated) return false;
    return true;
  };
  while (!allSeated() && Clock::now() < seatBy) io.run_for(std::chrono::milliseconds(50));
  int seated = 0;
  for (auto& p : players) seated += p->seated ? 1 : 0;
  io.run_for(std::chrono::seconds(2));  // the matches start
  {
    std::lock_guard lock(statsMutex);
    statsLines.clear();
  }
  uint64_t bytesBefore = 0;
  for (auto& p : players) bytesBefore += p->bytesIn;
  const ProcSample begin = sample(pid);
  const auto started = Clock::now();
  io.run_for(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  const ProcSample end = sample(pid);
  uint64_t bytesAfter = 0;
  for (auto& p : players) bytesAfter += p->bytesIn;

  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  reader.join();
  fclose(out);

  double worstP99 = 0, sumP99 = 0, worstMax = 0, sumCpuP99 = 0, worstCpuP99 = 0, sumP50 = 0;
  int lines = 0;
  size_t threads = 0;
  for (const std::string& l : statsLines) {
    size_t r = 0, t = 0;
    double p50 = 0, p99 = 0, mx = 0, cpu50 = 0, cpu99 = 0;
    if (std::sscanf(l.c_str(),
                    "stats: rooms %zu, ticks %zu, tick p50 %lf ms, p99 %lf ms, max %lf ms, cpu p50 %lf ms, p99 %lf ms, "
                    "threads %zu",
                    &r, &t, &p50, &p99, &mx, &cpu50, &cpu99, &threads) == 8) {
      worstP99 = std::max(worstP99, p99);
      worstMax = std::max(worstMax, mx);
      worstCpuP99 = std::max(worstCpuP99, cpu99);
      sumP99 += p99;
      sumCpuP99 += cpu99;
      sumP50 += p50;
      ++lines;
    }
  }
  const double cpu = (end.cpuSeconds - begin.cpuSeconds) / elapsed;
  const double n = lines > 0 ? lines : 1;
  std::printf("| rooms | clients seated | room threads | server CPU (cores) | CPU per room | RSS | RSS per room | "
              "tick p50 | tick p99 (mean of 1 s) | tick p99 (worst 1 s) | tick max | tick CPU p99 (mean; worst) | "
              "server to clients per room |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  std::printf("| %d | %d | %zu | %.2f | %.3f%% | %.0f MB | %.2f MB | %.2f ms | %.2f ms | %.2f ms | %.2f ms | %.2f; %.2f ms | "
              "%.1f kB/s |\n",
              rooms, seated, threads, cpu, 100 * cpu / rooms, end.rssMb, (end.rssMb - idle.rssMb) / rooms, sumP50 / n,
              sumP99 / n, worstP99, worstMax, sumCpuP99 / n, worstCpuP99, (bytesAfter - bytesBefore) / elapsed / rooms / 1024.0);
  return seated == 2 * rooms ? 0 : 1;
}
