// The desktop's non-blocking socket against a real carrom-server on 127.0.0.1: what a frame
// loop sees of it (connecting, open, messages in order, closed with a reason), never waiting.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../../server/server_harness.h"
#include "online/net/socket.h"

namespace {

using online::Kind;
using online::Socket;
using test_server::Server;

// Polls like a frame loop (every 5 ms) until `done` or 10 s; what arrived meanwhile is kept.
template <typename Done>
bool pollUntil(Socket& socket, std::vector<std::string>& got, Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    for (std::string& text : socket.receive()) got.push_back(std::move(text));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (std::string& text : socket.receive()) got.push_back(std::move(text));
  return true;
}

std::string kindOf(const std::string& text) {
  const auto checked = online::check(text, online::From::Server);
  return checked ? checked.message->body["kind"].get<std::string>() : "refused: " + checked.error;
}

TEST(Socket, SendsQueuedBeforeItOpensGoOutInOrderAndTheAnswersComeBackWithoutBlocking) {
  Server server;
  ASSERT_GT(server.port, 0);
  auto socket = online::openSocket("127.0.0.1", std::to_string(server.port), online::kMaxMessageBytes);
  // Queued while connecting: the create goes out once the handshake is done.
  socket->send(online::encode(online::make(Kind::Create)));
  std::vector<std::string> got;
  ASSERT_TRUE(pollUntil(*socket, got, [&] { return !got.empty() || socket->state() == Socket::State::Closed; }));
  EXPECT_EQ(socket->state(), Socket::State::Open) << socket->closedWhy();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(kindOf(got.front()), "room");

  // A second seat joins by the code: both seats then see the match begin.
  const std::string code = online::check(got.front(), online::From::Server).message->body["code"];
  auto friendSocket = online::openSocket("127.0.0.1", std::to_string(server.port), online::kMaxMessageBytes);
  friendSocket->send(online::encode(online::make(Kind::Join, {{"code", code}})));
  std::vector<std::string> friendGot;
  ASSERT_TRUE(pollUntil(*friendSocket, friendGot, [&] {
    for (const std::string& t : friendGot)
      if (kindOf(t) == "turn") return true;
    return false;
  }));
  EXPECT_EQ(kindOf(friendGot.front()), "joined");

  socket->close();
  EXPECT_EQ(socket->state(), Socket::State::Closed);
  EXPECT_EQ(socket->closedWhy(), "closed");
  socket->send("ignored once closed");  // must neither crash nor reopen
  socket->close();
  EXPECT_TRUE(server.stopCleanly());
}

TEST(Socket, ANoOneListeningAndAServerThatGoesAwayBothCloseWithAReason) {
  // A port nobody listens on: bind one, note it, let it go.
  int freePort = 0;
  {
    Server probe;
    freePort = probe.port;
    ASSERT_TRUE(probe.stopCleanly());
  }
  auto nobody = online::openSocket("127.0.0.1", std::to_string(freePort), online::kMaxMessageBytes);
  std::vector<std::string> got;
  ASSERT_TRUE(pollUntil(*nobody, got, [&] { return nobody->state() == Socket::State::Closed; }));
  EXPECT_NE(nobody->closedWhy().find("cannot connect"), std::string::npos) << nobody->closedWhy();

  Server server;
  auto socket = online::openSocket("127.0.0.1", std::to_string(server.port), online::kMaxMessageBytes);
  ASSERT_TRUE(pollUntil(*socket, got, [&] { return socket->state() != Socket::State::Connecting; }));
  ASSERT_EQ(socket->state(), Socket::State::Open);
  ASSERT_TRUE(server.stopCleanly());
  ASSERT_TRUE(pollUntil(*socket, got, [&] { return socket->state() == Socket::State::Closed; }));
  EXPECT_EQ(socket->closedWhy().rfind("closed: ", 0), 0u) << socket->closedWhy();
}

}  // namespace

namespace {

// A close that comes while a write is on its way (a leave sent just before the seat goes) takes
// the socket down cleanly: the write's end finds the outbox emptied and leaves it alone.
TEST(Socket, ClosingRightAfterASendTakesItDownCleanly) {
  Server server;
  ASSERT_GT(server.port, 0);
  for (int i = 0; i < 200; ++i) {
    auto socket = online::openSocket("127.0.0.1", std::to_string(server.port), online::kMaxMessageBytes);
    std::vector<std::string> got;
    socket->send(online::encode(online::make(Kind::Create)));
    ASSERT_TRUE(pollUntil(*socket, got, [&] { return !got.empty() || socket->state() == Socket::State::Closed; }));
    for (int k = 0; k < 4; ++k) socket->send(online::encode(online::make(Kind::Leave)));
    socket->close();
    EXPECT_EQ(socket->state(), Socket::State::Closed);
  }
  EXPECT_TRUE(server.stopCleanly());
}

}  // namespace
