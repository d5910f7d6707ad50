// OnlineClient: the desktop game's connection to a carrom server, a WebSocket client on
// Boost.Beast. It connects, sends what it is given, and hands every message the server sends,
// checked by the protocol, to its listener. One thread: `run` drives it until the listener says
// the session is over, the connection closes, or the time given runs out.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "online/protocol.h"

namespace online {

class OnlineClient {
 public:
  // Called for each checked message; returns false to end the session. Messages that fail the
  // checks are reported through `onRefused` and otherwise ignored.
  using Listener = std::function<bool(OnlineClient&, const Message&)>;

  OnlineClient();
  ~OnlineClient();
  OnlineClient(const OnlineClient&) = delete;
  OnlineClient& operator=(const OnlineClient&) = delete;

  // Connects to `host:port` (blocking, within `timeoutSeconds`); false with `error` otherwise.
  bool connect(const std::string& host, const std::string& port, double timeoutSeconds, std::string& error);
  // Sends one message (blocking).
  bool send(const nlohmann::json& message);
  // Reads and dispatches until the listener returns false, the connection ends or `seconds` pass.
  // Returns why it stopped: "done", "closed: ..." or "timeout".
  std::string run(const Listener& listener, double seconds);
  void close();

  std::function<void(const std::string& why)> onRefused;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// "HOST:PORT" split; false when either part is missing.
bool splitHostPort(const std::string& text, std::string& host, std::string& port);

}  // namespace online
