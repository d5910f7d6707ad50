#include "server/room_thread.h"

#include <time.h>

#include <algorithm>

namespace {

constexpr auto kTick = std::chrono::microseconds(16667);
// Tick times kept for takeTickTimes between two calls, at most (ten minutes of ticks).
constexpr size_t kMaxTickTimes = 36000;

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

RoomThread::RoomThread(int framesPerTick, Deliver deliver, std::chrono::microseconds phase)
    : framesPerTick_(framesPerTick), deliver_(std::move(deliver)), phase_(phase), thread_([this] { run(); }) {}

RoomThread::~RoomThread() {
  {
    std::lock_guard guard(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void RoomThread::add(std::shared_ptr<LiveMatch> room) {
  count_.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard guard(mutex_);
  incoming_.push_back(std::move(room));
}

std::vector<RoomThread::TickTime> RoomThread::takeTickTimes() {
  std::lock_guard guard(mutex_);
  std::vector<TickTime> out;
  out.swap(tickTimes_);
  return out;
}

void RoomThread::run() {
  std::vector<Outgoing> out;
  Clock::time_point next = Clock::now() + kTick + phase_;
  std::unique_lock guard(mutex_);
  while (true) {
    if (wake_.wait_until(guard, next, [this] { return stopping_; })) return;
    for (auto& room : incoming_) rooms_.push_back({std::move(room), 0, nextSlot_++ % kRestBatch});
    incoming_.clear();
    guard.unlock();

    const Clock::time_point begun = Clock::now();
    const double cpuBegun = threadCpuSeconds();
    tick(out);
    const TickTime took{std::chrono::duration<double>(Clock::now() - begun).count(), threadCpuSeconds() - cpuBegun};

    guard.lock();
    if (tickTimes_.size() < kMaxTickTimes) tickTimes_.push_back(took);
    // Ticks keep to the 1/60 s grid; a tick that ran late is not made up twice over.
    next += kTick;
    if (next < Clock::now()) next = Clock::now();
  }
}

void RoomThread::tick(std::vector<Outgoing>& out) {
  // A closed room leaves; its match is already gone (the network thread took it out).
  const auto gone = std::remove_if(rooms_.begin(), rooms_.end(), [](const Owned& r) { return r.live->closed.load(); });
  if (gone != rooms_.end()) {
    count_.fetch_sub(static_cast<size_t>(rooms_.end() - gone), std::memory_order_relaxed);
    rooms_.erase(gone, rooms_.end());
  }
  ++ticks_;
  for (Owned& room : rooms_) {
    // A room that stopped (paused, a seat away) still plays the frames it was owed from before.
    const bool runs = room.live->runs.load(std::memory_order_relaxed);
    if (!runs && room.owed == 0) continue;
    if (runs) room.owed += framesPerTick_;
    {
      std::lock_guard hold(room.live->lock);
      MatchRoom* match = room.live->match.get();
      if (match == nullptr || match->finished()) {
        room.owed = 0;
        continue;
      }
      const bool due = !runs || !match->resting() || (ticks_ + room.slot) % kRestBatch == 0;
      if (!due) continue;
      match->runFrames(room.owed, out);
      room.owed = 0;
    }
    if (!out.empty()) {
      deliver_(room.live, std::move(out));
      out.clear();
    }
  }
}
