// RoomThread: one thread that plays the frames of the rooms it owns, all of them one frame each
// per tick of 1/60 s, and hands what they produced to the network thread.
//
// A server has a few of these, each owning a share of the rooms, so that the rooms' frames run
// on several cores and a tick's length is one share's frames, not all of them. The match keeps
// its state in per-thread static fields: the rooms of one thread still take turns with that
// state (MatchRoom puts its own in place for every call), rooms of different threads never meet.
//
// A room that only waits (MatchRoom::resting: nothing moving, no move being played) costs
// little but its memory being fetched again each frame, so a resting room's frames are played
// kRestBatch at a time, on every kRestBatch-th tick (the rooms spread over those ticks): the
// match still plays every frame, its clocks exactly as in the game, and what a resting room
// sends (a turn begun, the end) leaves at most kRestBatch - 1 frames late. Once a seat's move
// comes or anything moves, the room is played up to the moment at its next tick and then a
// frame every tick.
//
// The network thread keeps a room's seats and connections; the match itself sits in a
// LiveMatch that both threads reach, each use under its lock: the room thread for the frames,
// the network thread for an intent, a forfeit, a rematch or a seat that comes back. The lock is
// the room's own, so the network thread waits at most for one room's frame, not for a tick.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/match_room.h"

// One room's match, shared by the network thread and the room thread that plays it.
struct LiveMatch {
  explicit LiveMatch(std::string roomCode) : code(std::move(roomCode)) {}

  const std::string code;  // the room's, for the network thread to find it again
  std::mutex lock;         // held for every use of `match`
  std::unique_ptr<MatchRoom> match;
  // Set by the network thread: both seats are here and the match is not paused, so its frames
  // run. A room thread reads it at each tick.
  std::atomic<bool> runs{false};
  // Set by the network thread when the room closes: its room thread lets it go.
  std::atomic<bool> closed{false};
};

class RoomThread {
 public:
  using Clock = std::chrono::steady_clock;
  // Ticks (and frames) a resting room's frames are played in: 4, so 1/15 s late at most.
  static constexpr int kRestBatch = 4;
  // Called on the room thread with what a room's frames produced (never empty); it hands the
  // messages over to the network thread, whose they are to send.
  using Deliver = std::function<void(const std::shared_ptr<LiveMatch>&, std::vector<Outgoing>&&)>;

  // Starts the thread, ticking every 1/60 s and playing `framesPerTick` frames a tick; its
  // first tick comes after `phase` (under 1/60 s), so that a server's room threads, given
  // phases spread over the tick, do not all wake and send at the same moment.
  RoomThread(int framesPerTick, Deliver deliver, std::chrono::microseconds phase = {});
  // Stops the thread and waits for it.
  ~RoomThread();
  RoomThread(const RoomThread&) = delete;
  RoomThread& operator=(const RoomThread&) = delete;

  // Gives the thread a room to play from its next tick on (any thread may call).
  void add(std::shared_ptr<LiveMatch> room);
  // Rooms the thread owns now (closed ones go at its next tick).
  size_t rooms() const { return count_.load(std::memory_order_relaxed); }
  // One tick: how long the thread took for one frame of all its rooms, in seconds, by the wall
  // clock (what the players wait; it includes any time the system gave the core to another
  // program) and by the thread's CPU clock (what the rooms' frames cost).
  struct TickTime {
    double wall = 0, cpu = 0;
  };
  // The ticks since the last call.
  std::vector<TickTime> takeTickTimes();

 private:
  // A room the thread owns, with the frames it is owed.
  struct Owned {
    std::shared_ptr<LiveMatch> live;
    int owed = 0;       // frames of ticks gone by that it has not played yet
    unsigned slot = 0;  // which of kRestBatch ticks plays it while it rests
  };

  void run();
  void tick(std::vector<Outgoing>& out);

  const int framesPerTick_;
  const Deliver deliver_;
  const std::chrono::microseconds phase_;
  std::vector<Owned> rooms_;  // the thread's own, touched by it alone
  uint64_t ticks_ = 0;
  unsigned nextSlot_ = 0;
  mutable std::mutex mutex_;                       // guards the members below
  std::condition_variable wake_;
  std::vector<std::shared_ptr<LiveMatch>> incoming_;
  std::vector<TickTime> tickTimes_;
  bool stopping_ = false;
  std::atomic<size_t> count_{0};
  std::thread thread_;  // last: started once everything above exists
};
