// The room directory: servers sharing a Redis (started by the test on 127.0.0.1 and a free
// port, stopped at the end) know which of them holds a room, and a join that reaches the wrong
// one is told where to go; a create goes to the server holding clearly fewer rooms.
#include "server/room_directory.h"

#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "online/net/online_session.h"
#include "server_harness.h"

namespace {

using nlohmann::json;
using online::Kind;
using test_server::Client;
using test_server::msg;
using test_server::Process;
using test_server::Server;

// A port nobody listens on now, as the system hands them out.
int freePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  const bool ok = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0;
  close(s);
  return ok ? ntohs(a.sin_port) : 0;
}

// redis-server on 127.0.0.1, keeping nothing on disk, for the length of a test.
class Redis {
 public:
  Redis() : port(freePort()) {
    process_ = std::make_unique<Process>(std::vector<std::string>{
        "/usr/bin/redis-server", "--bind", "127.0.0.1", "--port", std::to_string(port), "--save", "",
        "--appendonly", "no", "--dir", "/tmp", "--dbfilename", "carrom-test-" + std::to_string(getpid()) + ".rdb"});
    // Ready once it answers (bounded: a server that never comes fails the test).
    RoomDirectory probe("127.0.0.1", port, "probe", 10);
    std::string error;
    for (int i = 0; i < 100 && !(up = probe.connect(error)); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~Redis() { process_->stop(); }
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(port); }

  int port;
  bool up = false;

 private:
  std::unique_ptr<Process> process_;
};

std::string errorOf(Client& c, std::string* text = nullptr) {
  const auto e = c.waitFor("error");
  if (!e) return "(none)";
  if (text != nullptr) *text = e->value("text", "");
  return (*e)["code"];
}

TEST(RoomDirectory, ClaimsFindsRefreshesAndReleasesOnlyItsOwnRooms) {
  Redis redis;
  ASSERT_TRUE(redis.up);
  RoomDirectory a("127.0.0.1", redis.port, "a.example:1", 60), b("127.0.0.1", redis.port, "b.example:2", 60);
  std::string error;
  ASSERT_TRUE(a.connect(error) && b.connect(error)) << error;
  EXPECT_TRUE(a.claim("ABCDEFGH"));
  EXPECT_FALSE(b.claim("ABCDEFGH"));  // held by a: not taken over
  EXPECT_EQ(b.find("ABCDEFGH"), "a.example:1");
  b.release("ABCDEFGH");  // not b's to forget
  EXPECT_EQ(a.find("ABCDEFGH"), "a.example:1");
  a.refresh({"ABCDEFGH"});
  a.release("ABCDEFGH");
  EXPECT_EQ(b.find("ABCDEFGH"), std::nullopt);
  EXPECT_TRUE(b.claim("ABCDEFGH"));

  // A directory nobody answers at is refused at the start, and its calls fail softly.
  RoomDirectory gone("127.0.0.1", freePort(), "c.example:3", 60);
  EXPECT_FALSE(gone.connect(error));
  EXPECT_FALSE(gone.claim("JKLMNPQR"));
  EXPECT_EQ(gone.find("ABCDEFGH"), std::nullopt);
}

TEST(RoomDirectory, AJoinOnAnotherServerIsToldWhereTheRoomIs) {
  Redis redis;
  ASSERT_TRUE(redis.up);
  Server one({"--directory", redis.url()}), two({"--directory", redis.url()});
  ASSERT_TRUE(one.port != 0 && two.port != 0);

  Client creator, lost;
  ASSERT_TRUE(creator.connect(one.port));
  creator.send(msg(Kind::Create));
  const auto room = creator.waitFor("room");
  ASSERT_TRUE(room);
  const std::string code = (*room)["code"];

  ASSERT_TRUE(lost.connect(two.port));
  lost.send(msg(Kind::Join, {{"code", code}}));
  std::string where;
  EXPECT_EQ(errorOf(lost, &where), "elsewhere");
  EXPECT_EQ(where, one.address());
  // Where it said, the room is: a seat that asked the wrong server follows the answer there by
  // itself and takes the room's second seat.
  online::OnlineSession seat(
      [&] { return online::openSocket("127.0.0.1", std::to_string(two.port), online::kMaxMessageBytes); });
  ASSERT_TRUE(seat.join(code));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (seat.status() != online::OnlineSession::Status::Playing && seat.status() != online::OnlineSession::Status::Lost &&
         std::chrono::steady_clock::now() < until) {
    seat.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(seat.status(), online::OnlineSession::Status::Playing) << seat.why();
  EXPECT_EQ(seat.seat(), 2);
  EXPECT_TRUE(creator.waitFor("joined"));

  // A room that closed is gone from the directory too; a code nobody holds is no room anywhere.
  creator.send(msg(Kind::Leave));
  EXPECT_TRUE(creator.waitFor("event"));
  Client late;
  ASSERT_TRUE(late.connect(two.port));
  late.send(msg(Kind::Join, {{"code", code}}));
  EXPECT_EQ(errorOf(late), "no-room");
  late.send(msg(Kind::Join, {{"code", "ZZZZZZZZ"}}));
  EXPECT_EQ(errorOf(late), "no-room");
  EXPECT_TRUE(one.stopCleanly());
  EXPECT_TRUE(two.stopCleanly());
}

TEST(RoomDirectory, ACreateIsPlacedOnTheServerHoldingClearlyFewerRooms) {
  Redis redis;
  ASSERT_TRUE(redis.up);
  RoomDirectory a("127.0.0.1", redis.port, "a.example:1", 60), b("127.0.0.1", redis.port, "b.example:2", 60),
      c("127.0.0.1", redis.port, "c.example:3", 60);
  std::string error;
  ASSERT_TRUE(a.connect(error) && b.connect(error) && c.connect(error)) << error;
  EXPECT_EQ(a.placeCreate(7), std::nullopt) << "no server has told its rooms yet";
  a.publishLoad(7);
  c.publishLoad(4);
  b.publishLoad(4);
  // (here, the rooms it holds, where its create goes): the fewest rooms at least the margin
  // below here, the first address of two alike; here when none is.
  const struct {
    RoomDirectory* here;
    int rooms;
    std::optional<std::string> there;
  } cases[] = {
      {&a, 7, "b.example:2"},
      {&a, 6, "b.example:2"},
      {&a, 4 + RoomDirectory::kCreateMargin - 1, std::nullopt},
      {&b, 4, std::nullopt},
      {&c, 4, std::nullopt},
      {&c, 9, "b.example:2"},
  };
  for (const auto& k : cases) EXPECT_EQ(k.here->placeCreate(k.rooms), k.there) << k.here->here() << " with " << k.rooms;
  // A server that stops is out of the choice at once.
  b.withdraw();
  EXPECT_EQ(a.placeCreate(7), "c.example:3");
  c.publishLoad(6);
  EXPECT_EQ(a.placeCreate(7), std::nullopt);

  // A server that died without withdrawing: named among the servers, its count expired. It is
  // never chosen, and the first create that meets it drops it from the set.
  redisContext* raw = redisConnect("127.0.0.1", redis.port);
  ASSERT_TRUE(raw != nullptr && raw->err == 0);
  const auto ask = [&](const char* command) {
    auto* r = static_cast<redisReply*>(redisCommand(raw, command));
    const long long n = r != nullptr && r->type == REDIS_REPLY_INTEGER ? r->integer : -1;
    freeReplyObject(r);
    return n;
  };
  EXPECT_EQ(ask("SADD servers dead.example:9"), 1);
  EXPECT_EQ(a.placeCreate(7), std::nullopt);
  EXPECT_EQ(ask("SISMEMBER servers dead.example:9"), 0);
  EXPECT_EQ(ask("SISMEMBER servers c.example:3"), 1);
  redisFree(raw);

  RoomDirectory gone("127.0.0.1", freePort(), "d.example:4", 60);
  EXPECT_FALSE(gone.connect(error));
  EXPECT_EQ(gone.placeCreate(100), std::nullopt);
}

TEST(RoomDirectory, ASeatCreatingOnABusyServerIsSentToTheQuietOneAndPlaysThere) {
  Redis redis;
  ASSERT_TRUE(redis.up);
  Server one({"--directory", redis.url()}), two({"--directory", redis.url()});
  ASSERT_TRUE(one.port != 0 && two.port != 0);
  // Two rooms on one, none on two.
  Client first, second;
  for (Client* c : {&first, &second}) {
    ASSERT_TRUE(c->connect(one.port));
    c->send(msg(Kind::Create));
    ASSERT_TRUE(c->waitFor("room"));
  }
  // A create on one is told to go to two; the seat follows by itself and its room is on two.
  online::OnlineSession seat(
      [&] { return online::openSocket("127.0.0.1", std::to_string(one.port), online::kMaxMessageBytes); });
  ASSERT_TRUE(seat.create());
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (seat.code().empty() && seat.status() != online::OnlineSession::Status::Lost &&
         std::chrono::steady_clock::now() < until) {
    seat.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(seat.code().empty()) << seat.why();
  EXPECT_EQ(seat.status(), online::OnlineSession::Status::Waiting);
  RoomDirectory look("127.0.0.1", redis.port, "look.example:0", 60);
  std::string error;
  ASSERT_TRUE(look.connect(error)) << error;
  EXPECT_EQ(look.find(seat.code()), two.address());
  // A friend joining through one is sent on to two as well, and the match begins there.
  online::OnlineSession friendSeat(
      [&] { return online::openSocket("127.0.0.1", std::to_string(one.port), online::kMaxMessageBytes); });
  ASSERT_TRUE(friendSeat.join(seat.code()));
  while ((seat.status() != online::OnlineSession::Status::Playing ||
          friendSeat.status() != online::OnlineSession::Status::Playing) &&
         friendSeat.status() != online::OnlineSession::Status::Lost && std::chrono::steady_clock::now() < until + std::chrono::seconds(10)) {
    seat.update();
    friendSeat.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(friendSeat.status(), online::OnlineSession::Status::Playing) << friendSeat.why();
  EXPECT_EQ(seat.status(), online::OnlineSession::Status::Playing) << seat.why();

  // Now two holds one room and one two: within the margin, a create stays where it asked.
  Client third;
  ASSERT_TRUE(third.connect(one.port));
  third.send(msg(Kind::Create));
  EXPECT_TRUE(third.waitFor("room"));
  // Once two stops, nothing is sent there, though it held the fewest rooms.
  Client fourth;
  ASSERT_TRUE(fourth.connect(one.port));
  seat.leave();
  friendSeat.leave();
  EXPECT_TRUE(two.stopCleanly());
  fourth.send(msg(Kind::Create));
  EXPECT_TRUE(fourth.waitFor("room"));
  EXPECT_TRUE(one.stopCleanly());
}

TEST(RoomDirectory, AServerWhoseDirectoryDoesNotAnswerDoesNotStart) {
  Process server({CARROM_SERVER_BINARY, "--listen", "127.0.0.1:0", "--directory",
                  "redis://127.0.0.1:" + std::to_string(freePort())});
  const std::vector<std::string> out = server.rest();
  EXPECT_TRUE(out.empty());  // never "listening: ..."
  const int status = server.wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

}  // namespace
