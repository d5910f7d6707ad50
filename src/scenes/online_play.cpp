// Built where online play is (CARROM_ONLINE): the online library and its WebSocket.
#if CARROM_ONLINE
#include "scenes/online_play.h"

#include <vector>

#include "online/host_port.h"
#include "online/net/socket.h"

namespace scenes {

namespace {

std::string& serverAddress() {
  static std::string address = OnlinePlay::kDefaultServer;
  return address;
}

std::unique_ptr<online::OnlineSession>& current() {
  static std::unique_ptr<online::OnlineSession> seat;
  return seat;
}

// Seats that were left: kept until their leave has gone out (the server closes them).
std::vector<std::unique_ptr<online::OnlineSession>>& leaving() {
  static std::vector<std::unique_ptr<online::OnlineSession>> seats;
  return seats;
}

}  // namespace

void OnlinePlay::setServer(const std::string& hostPort) { serverAddress() = hostPort; }

const std::string& OnlinePlay::server() { return serverAddress(); }

online::OnlineSession& OnlinePlay::begin() {
  end();
  std::string host, port;
  if (!online::splitHostPort(serverAddress(), host, port)) host.clear();
  current() = std::make_unique<online::OnlineSession>([host, port]() -> std::unique_ptr<online::Socket> {
    if (host.empty()) return nullptr;  // seen as a connection that failed
    return online::openSocket(host, port, online::kMaxMessageBytes);
  });
  return *current();
}

online::OnlineSession* OnlinePlay::session() { return current().get(); }

void OnlinePlay::end() {
  if (!current()) return;
  current()->leave();
  leaving().push_back(std::move(current()));
}

void OnlinePlay::keepLeaving() {
  auto& seats = leaving();
  for (auto& s : seats) s->update();
  // A left seat's update drops its socket once the server closed it (or it waited long enough).
  std::erase_if(seats, [](const std::unique_ptr<online::OnlineSession>& s) { return !s->closing(); });
}

}  // namespace scenes

#endif  // CARROM_ONLINE
