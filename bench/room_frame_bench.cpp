// Online rooms' frames in one process, without the network: N rooms (MatchRoom, the game's match
// scene headless) built side by side and run one frame each in turn, as a room thread runs its
// rooms in a tick. Reports the time of one room's frame while the board is at rest and the
// room waits for its seat's move (the clock running), and the memory a room takes.
//
// With --batch K each room plays K frames at once on every K-th tick (the rooms spread over the
// ticks), as a room thread plays its resting rooms: the frames after a room's first run with its
// memory in the cache.
//
// Run: bench_room_frame [--rooms N (500)] [--frames F (600)] [--batch K (1)]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "server/match_room.h"

namespace {

double rssMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rooms = 500, frames = 600, batch = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rooms") == 0) rooms = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--batch") == 0) batch = std::max(1, std::atoi(argv[i + 1]));
  }
  const double before = rssMb();
  std::vector<std::unique_ptr<MatchRoom>> all;
  for (int r = 0; r < rooms; ++r) {
    MatchSetup setup;
    setup.team1 = r % 21;
    setup.team2 = (r + 1) % 21;
    all.push_back(std::make_unique<MatchRoom>(setup));
    if (!all.back()->ok()) return 1;
  }
  const double built = rssMb();
  std::vector<Outgoing> out;
  // The first frames settle the opening (the first turn is announced); then the board is at rest.
  for (auto& room : all) room->runFrames(30, out);
  std::vector<double> ticks;
  const auto begun = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t r = 0; r < all.size(); ++r) {
      if ((f + r) % static_cast<size_t>(batch) != 0) continue;
      out.clear();
      all[r]->runFrames(batch, out);
    }
    ticks.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  const double total = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begun).count();
  std::sort(ticks.begin(), ticks.end());
  std::printf("rooms %d, frames %d: %.2f us a room frame at rest; tick of all rooms p50 %.2f ms, p99 %.2f ms; "
              "%.3f MB a room\n",
              rooms, frames, total / (static_cast<double>(rooms) * frames), ticks[ticks.size() / 2] / 1000,
              ticks[ticks.size() * 99 / 100] / 1000, (built - before) / rooms);
  return 0;
}
