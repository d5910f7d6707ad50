// OnlinePlay: the program's one online seat, kept between the ONLINE screen and the online match
// (a scene lasts only while it is shown; the seat lasts until the player leaves it). It also
// holds the server's address the window connects to: `--server HOST:PORT`, 127.0.0.1:8787 (the
// server's own default) otherwise.
#pragma once

#include <memory>
#include <string>

#include "online/net/online_session.h"

namespace scenes {

class OnlinePlay {
 public:
  static constexpr const char* kDefaultServer = "127.0.0.1:8787";

  static void setServer(const std::string& hostPort);
  static const std::string& server();

  // A new seat on the server (the one before it is left); not started yet: call create or join.
  static online::OnlineSession& begin();
  // The seat now, or null when there is none.
  static online::OnlineSession* session();
  // Leaves the room (when in one) and lets the seat go once the leave has gone out.
  static void end();
  // Once a frame from any screen: lets a seat that was left finish saying so.
  static void keepLeaving();
};

}  // namespace scenes
