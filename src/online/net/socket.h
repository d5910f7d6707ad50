// Socket: a WebSocket to a carrom server that never blocks the caller. The game's frame loop
// (a window or the browser page) opens one, sends texts and, once a frame, takes what arrived.
// The desktop's runs on Boost.Beast on a thread of its own; the browser's on the page's
// WebSocket. Above this interface the online code is the same in both.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace online {

class Socket {
 public:
  enum class State {
    Connecting,  // opening: sends are queued and go out once it is open
    Open,
    Closed,      // closed by either side or never opened; `closedWhy` says why
  };

  virtual ~Socket() = default;

  virtual State state() const = 0;
  // Why the socket closed ("" while it has not).
  virtual std::string closedWhy() const = 0;
  // Queues one text message; sent in order. Dropped once the socket is closed.
  virtual void send(std::string text) = 0;
  // The text messages that arrived since the last call, oldest first. Never blocks.
  virtual std::vector<std::string> receive() = 0;
  // Closes the socket; afterwards state() is Closed. Safe to call twice.
  virtual void close() = 0;
};

// Opens ws://HOST:PORT/ and returns at once, Connecting. A message over `maxMessageBytes` from
// the server closes the socket.
std::unique_ptr<Socket> openSocket(const std::string& host, const std::string& port, size_t maxMessageBytes);

}  // namespace online
