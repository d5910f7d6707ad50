// RoomServer: the WebSocket server of online matches. One network thread runs the sockets, the
// rooms' seats and every message on one io_context (they are its alone, with no locks); the
// rooms' matches play on a few room threads (RoomThread), each owning a share of the rooms and its own 1/60 s tick. What
// a match produces comes back to the network thread to be sent; an intent goes from the network
// thread to its room's match under that match's own lock (LiveMatch). A process holds many
// rooms; more processes behind a room directory scale it out.
//
// A connection first sends create (and gets a room and its code) or join (a code, and a token
// to take back a dropped seat). Then its seat's intents go to the room's match, which plays at
// 60 frames a second. Everything a client says is checked (the protocol's checks, then the
// room's); a refused message gets an error and changes nothing. After the result, when both
// seats ask for a rematch, the room plays a new match with the same set-up.
//
// Limits: a message at most 4 KB (bigger frames close the connection); a token bucket of
// messages per connection; failed joins per address per minute (so codes cannot be guessed);
// the WebSocket handshake within its time; a connection or room idle too long closes; a dropped
// seat has a while to come back before it loses; a browser's Origin must be allowed.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "online/protocol.h"
#include "server/match_room.h"
#include "server/room_directory.h"
#include "server/room_thread.h"
#include "server/server_settings.h"

class RoomServer {
 public:
  using Clock = std::chrono::steady_clock;

  RoomServer(boost::asio::io_context& io, ServerSettings settings);
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // Opens the listening socket; false with `error` when it cannot.
  bool listen(std::string& error);
  uint16_t port() const;
  // Starts accepting and the room threads (the io_context's run does the network's work).
  void start();
  // Stops accepting and closes every connection; run returns once they are gone.
  void stop();

  // For the load benchmark and the log: rooms now, and the slowest ticks.
  size_t roomCount() const { return rooms_.size(); }
  // Tick times in seconds since the last call, then forgotten: every room thread's ticks, each
  // the time that thread took for one frame of all its rooms.
  std::vector<RoomThread::TickTime> takeTickTimes();
  size_t roomThreads() const { return threads_.size(); }

  class Session;

 private:
  struct Room;

  void accept();
  void sweep();
  // Starts the room's match (both seats are there, or a rematch) on the least busy room thread;
  // false when the match scene could not be built.
  bool startMatch(Room& room);
  // Tells the room's thread whether its match's frames run now (both seats here, not paused).
  void refresh(Room& room);
  // What a room thread's frames produced, on the network thread.
  void fromRoomThread(const std::shared_ptr<LiveMatch>& live, const std::vector<Outgoing>& out);
  void deliver(Room& room, const std::vector<Outgoing>& out);
  void sendTo(Room& room, int seat, const std::string& text);
  void closeRoom(const std::string& code, const std::string& why);
  // Tells the directory how many rooms this server holds (with a directory only).
  void publishLoad();

  // Called by sessions.
  friend class Session;
  void onMessage(const std::shared_ptr<Session>& session, const online::Message& message);
  void onClosed(const std::shared_ptr<Session>& session);
  void create(const std::shared_ptr<Session>& session, const online::Message& message);
  void join(const std::shared_ptr<Session>& session, const online::Message& message);
  bool joinsAllowed(const std::string& address);
  void joinFailed(const std::string& address);

  boost::asio::io_context& io_;
  ServerSettings settings_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer sweepTimer_;
  bool stopping_ = false;
  std::map<std::string, std::unique_ptr<Room>> rooms_;
  std::vector<std::weak_ptr<Session>> sessions_;
  std::unordered_map<std::string, std::deque<Clock::time_point>> joinFailures_;
  // The directory shared with other servers, when there is one; its keys are refreshed from the
  // sweep every kDirectoryRefresh.
  std::unique_ptr<RoomDirectory> directory_;
  Clock::time_point directoryRefreshed_;
  Clock::time_point loadPublished_;  // when this server's room count last went to the directory
  // Last: they stop (and no longer hand anything over) before the rooms go.
  std::vector<std::unique_ptr<RoomThread>> threads_;
};
