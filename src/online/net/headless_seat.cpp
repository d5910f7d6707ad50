/*
 * Plays an online match without a screen by running a session and an automatic player in step.
 * Each step takes the messages the session received, prints those worth a line, hands messages to
 * the automatic player and sends its replies back through the session. A result, a lost or left
 * session, or the time limit ends the run through finish, which fixes the exit code.
 */
#include "online/net/headless_seat.h"

#include <chrono>
#include <thread>

#include "online/host_port.h"

namespace online {

namespace {

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// An address that does not split gives an empty function; the constructor tests the same address
// again and ends before the session would call it.
OnlineSession::OpenSocket socketTo(const std::string& server) {
  std::string host, port;
  if (!splitHostPort(server, host, port)) return {};
  return [host, port] { return openSocket(host, port, kMaxMessageBytes); };
}

}  // namespace

HeadlessSeat::HeadlessSeat(const HeadlessSeatOptions& options, std::FILE* out, OnlineSession::OpenSocket open)
    : options_(options), out_(out), session_(open ? std::move(open) : socketTo(options.server)), auto_(options.seed) {
  startedAt_ = steadySeconds();
  std::string host, port;
  if (!splitHostPort(options_.server, host, port)) {
    std::fprintf(stderr, "carrom: --online needs HOST:PORT, got '%s'\n", options_.server.c_str());
    done_ = true;
    return;
  }
  if (options_.join)
    session_.join(*options_.join);
  else
    session_.create();
  lastStatus_ = session_.status();
}

void HeadlessSeat::finish(int code, const std::string& why) {
  done_ = true;
  exitCode_ = code;
  if (code != 0) std::fprintf(stderr, "carrom: online session ended without a result (%s)\n", why.c_str());
  // Needed here because step returns straight after a result, before its own flush.
  std::fflush(out_);
}

bool HeadlessSeat::step() {
  if (done_) return false;
  using Status = OnlineSession::Status;
  // update has already applied the whole batch to the session, so status() may be ahead of the
  // message being printed.
  for (const Message& m : session_.update()) {
    const nlohmann::json& b = m.body;
    switch (m.kind) {
      case Kind::Room:
        std::fprintf(out_, "room: %s\n", b.at("code").get<std::string>().c_str());
        break;
      case Kind::Joined:
        if (b.value("resumed", false))
          std::fprintf(out_, "online: back in seat %d\n", b.at("seat").get<int>());
        else
          std::fprintf(out_, "joined: seat %d\n", b.at("seat").get<int>());
        break;
      case Kind::Board:
        if (b.at("settled").get<bool>()) std::fprintf(out_, "settled: %s\n", encode(b).c_str());
        break;
      case Kind::Event: {
        // The other seat's connection and the pause: what a player is told on screen.
        const std::string what = b.at("what").get<std::string>();
        if (what == "away" || what == "back" || what == "paused" || what == "resumed")
          std::fprintf(out_, "online: seat %d %s\n", b.value("seat", 0), what.c_str());
        break;
      }
      case Kind::Result:
        std::fprintf(out_, "%s\n", b.at("line").get<std::string>().c_str());
        finish(0, "");
        return false;
      default:
        break;
    }
    for (const nlohmann::json& reply : auto_.onMessage(m)) session_.send(reply);
  }
  std::fflush(out_);
  const Status now = session_.status();
  // Compared with the previous step, so a drop lasting many steps prints one line.
  if (now == Status::Reconnecting && lastStatus_ != Status::Reconnecting) {
    std::fprintf(out_, "online: connection lost (%s), coming back\n", session_.why().c_str());
    std::fflush(out_);
  }
  lastStatus_ = now;
  if (now == Status::Lost || now == Status::Left) {
    finish(1, session_.why());
    return false;
  }
  // Counted from construction, so waiting for the other player uses it up too; the default is
  // 14400 seconds. A result in this same step has already returned with code 0.
  if (steadySeconds() - startedAt_ > options_.maxSeconds) {
    finish(1, "timeout");
    return false;
  }
  return true;
}

int runHeadlessSeat(const HeadlessSeatOptions& options, std::FILE* out) {
  HeadlessSeat seat(options, out);
  // A frame loop of its own: a few milliseconds between looks is far under the server's 20
  // boards a second.
  while (seat.step()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return seat.exitCode();
}

}  // namespace online
