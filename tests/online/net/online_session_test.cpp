// OnlineSession, the seat a frame loop drives, against a real carrom-server on 127.0.0.1: a room
// created and joined by its code, intents the server refuses leaving everything as it was, a
// dropped connection taken back with the seat's token, and the ways a session is lost. A
// scripted socket stands in for the server where the server cannot be made to misbehave.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <thread>

#include "../../server/server_harness.h"
#include "online/net/online_session.h"

namespace {

using online::Kind;
using online::OnlineSession;
using online::Socket;
using Status = OnlineSession::Status;
using test_server::Server;

// A socket to the server the test can cut, as a dropped network would.
class CuttableSocket : public Socket {
 public:
  explicit CuttableSocket(std::unique_ptr<Socket> inner) : inner_(std::move(inner)) {}
  State state() const override { return cut_ ? State::Closed : inner_->state(); }
  std::string closedWhy() const override { return cut_ ? "cut by the test" : inner_->closedWhy(); }
  void send(std::string text) override {
    if (!cut_) inner_->send(std::move(text));
  }
  std::vector<std::string> receive() override { return cut_ ? std::vector<std::string>{} : inner_->receive(); }
  void close() override { inner_->close(); }
  void cut() {
    cut_ = true;
    inner_->close();
  }

 private:
  std::unique_ptr<Socket> inner_;
  bool cut_ = false;
};

// Opens sockets to `port` and remembers the last one so the test can cut it.
struct Opener {
  int port = 0;
  CuttableSocket* last = nullptr;
  int opened = 0;
  OnlineSession::OpenSocket fn() {
    return [this] {
      ++opened;
      auto s = std::make_unique<CuttableSocket>(
          online::openSocket("127.0.0.1", std::to_string(port), online::kMaxMessageBytes));
      last = s.get();
      return s;
    };
  }
};

// Updates every session as a frame loop would (every 5 ms) until `done` or 20 s; the messages
// each received meanwhile are appended to its list.
struct Seat {
  OnlineSession* session;
  std::vector<online::Message> got;
};
bool pumpUntil(std::vector<Seat*> seats, const std::function<bool()>& done, double seconds = 20) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  while (true) {
    for (Seat* s : seats)
      for (online::Message& m : s->session->update()) s->got.push_back(std::move(m));
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}
void pumpFor(std::vector<Seat*> seats, double seconds) {
  pumpUntil(seats, [] { return false; }, seconds);
}

int countKind(const Seat& s, Kind kind) {
  int n = 0;
  for (const online::Message& m : s.got) n += m.kind == kind ? 1 : 0;
  return n;
}

// Two sessions in one room, both seated and the first turn announced.
struct Room {
  Server server;
  Opener openA, openB;
  std::unique_ptr<OnlineSession> a, b;
  Seat seatA{nullptr, {}}, seatB{nullptr, {}};

  explicit Room(OnlineSession::Timing timing = {}) {
    openA.port = openB.port = server.port;
    a = std::make_unique<OnlineSession>(openA.fn(), OnlineSession::Clock{}, timing);
    b = std::make_unique<OnlineSession>(openB.fn(), OnlineSession::Clock{}, timing);
    seatA.session = a.get();
    seatB.session = b.get();
  }
  // Creates, joins with the code as a player might type it, and waits for the first turn.
  bool seated() {
    if (!a->create()) return false;
    if (!pumpUntil({&seatA}, [&] { return a->status() != Status::Connecting; })) return false;
    if (a->status() != Status::Waiting || a->code().size() != 8) return false;
    std::string typed = a->code();
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    typed.insert(4, "-");
    if (!b->join(typed)) return false;
    return pumpUntil({&seatA, &seatB}, [&] {
      return a->turn().is_object() && b->turn().is_object() && a->board().is_object() && b->board().is_object();
    });
  }
};

TEST(OnlineSession, CreatesARoomTheFriendJoinsByItsTypedCodeAndBothSeeTheFirstTurn) {
  Room room;
  ASSERT_GT(room.server.port, 0);
  EXPECT_EQ(room.a->status(), Status::Idle);
  ASSERT_TRUE(room.seated());
  EXPECT_EQ(room.a->status(), Status::Playing);
  EXPECT_EQ(room.b->status(), Status::Playing);
  EXPECT_EQ(room.a->seat(), 1);
  EXPECT_EQ(room.b->seat(), 2);
  EXPECT_EQ(room.b->code(), room.a->code());
  EXPECT_EQ(room.a->token().size(), online::kTokenLength);
  EXPECT_EQ(room.b->token().size(), online::kTokenLength);
  EXPECT_NE(room.a->token(), room.b->token());
  // The creator plays first; both agree on it and on the board.
  EXPECT_EQ(room.a->seatToPlay(), 1);
  EXPECT_TRUE(room.a->myTurn());
  EXPECT_FALSE(room.b->myTurn());
  EXPECT_EQ(room.a->board()["pieces"], room.b->board()["pieces"]);
  EXPECT_EQ(room.a->board()["striker"][3], 1) << "the handle is shown at the turn's start";
  // create and join start a session once only.
  EXPECT_FALSE(room.a->create());
  EXPECT_FALSE(room.b->join("ABCDEFGH"));
  EXPECT_EQ(room.a->refusedMessages(), 0);
  EXPECT_TRUE(room.server.stopCleanly());
}

TEST(OnlineSession, AnIntentTheServerRefusesChangesNothingAndOneInTurnMovesTheHandle) {
  Room room;
  ASSERT_TRUE(room.seated());
  const nlohmann::json before = room.a->board();
  const int boardsA = countKind(room.seatA, Kind::Board), boardsB = countKind(room.seatB, Kind::Board);

  // Out of turn, and a shot before SHOOT: each refused with its reason, no board follows.
  struct Case {
    std::function<bool()> intent;
    OnlineSession* from;
    const char* refusal;
  } cases[] = {
      {[&] { return room.b->handle(1.5); }, room.b.get(), "not-your-turn"},
      {[&] { return room.b->shoot(); }, room.b.get(), "not-your-turn"},
      {[&] { return room.a->shot(90, 1.0); }, room.a.get(), "cannot-shoot"},
      {[&] { return room.a->rematch(); }, room.a.get(), "not-over"},
  };
  for (const Case& c : cases) {
    const int refusals = c.from->refusals();
    ASSERT_TRUE(c.intent()) << c.refusal;
    ASSERT_TRUE(pumpUntil({&room.seatA, &room.seatB}, [&] { return c.from->refusals() > refusals; }, 5)) << c.refusal;
    EXPECT_EQ(c.from->lastRefusal(), c.refusal);
  }
  pumpFor({&room.seatA, &room.seatB}, 0.5);
  EXPECT_EQ(countKind(room.seatA, Kind::Board), boardsA);
  EXPECT_EQ(countKind(room.seatB, Kind::Board), boardsB);
  EXPECT_EQ(room.a->board(), before);
  EXPECT_EQ(room.a->seatToPlay(), 1);

  // Intents the protocol itself refuses never leave the seat.
  EXPECT_FALSE(room.a->shot(90, 1.5));
  EXPECT_FALSE(room.a->shot(std::nan(""), 0.5));
  EXPECT_FALSE(room.a->send(online::make(Kind::Join, {{"code", "ABCDEFGH"}})));

  // The seat in turn moves the handle: both see it there.
  ASSERT_TRUE(room.a->handle(2.0));
  ASSERT_TRUE(pumpUntil({&room.seatA, &room.seatB}, [&] {
    return std::fabs(room.b->board()["striker"][0].get<double>() - 2.0) < 0.06;
  }));
  EXPECT_EQ(room.a->board(), room.b->board());
  EXPECT_TRUE(room.server.stopCleanly());
}

TEST(OnlineSession, ADroppedConnectionComesBackByItselfAndTakesTheSeatBackWithItsToken) {
  Room room;
  ASSERT_TRUE(room.seated());
  ASSERT_TRUE(room.a->handle(-2.0));
  ASSERT_TRUE(pumpUntil({&room.seatA, &room.seatB}, [&] {
    return std::fabs(room.a->board()["striker"][0].get<double>() + 2.0) < 0.06;
  }));
  const nlohmann::json board = room.a->board();
  const std::string token = room.a->token();
  const int opened = room.openA.opened;

  room.openA.last->cut();
  ASSERT_TRUE(pumpUntil({&room.seatA, &room.seatB}, [&] { return room.a->status() == Status::Reconnecting; }, 5));
  // While it is away, nothing goes out.
  EXPECT_FALSE(room.a->handle(1.0));
  // The seat comes back on a new connection with its token; the friend was told it was away
  // and is back.
  auto told = [&](const char* what) {
    for (const online::Message& m : room.seatB.got)
      if (m.kind == Kind::Event && m.body["what"] == what && m.body["seat"] == 1) return true;
    return false;
  };
  ASSERT_TRUE(pumpUntil({&room.seatA, &room.seatB}, [&] {
    return room.a->status() == Status::Playing && told("back");
  }, 10));
  EXPECT_TRUE(told("away"));
  EXPECT_EQ(room.b->status(), Status::Playing);
  EXPECT_GT(room.openA.opened, opened);
  EXPECT_EQ(room.a->resumes(), 1);
  EXPECT_EQ(room.a->seat(), 1);
  EXPECT_EQ(room.a->token(), token);
  EXPECT_EQ(room.a->board()["striker"], board["striker"]) << "the board is sent again to the seat that came back";
  EXPECT_TRUE(room.a->myTurn());
  // And it plays on: SHOOT stands the striker where the handle is.
  ASSERT_TRUE(room.a->shoot());
  ASSERT_TRUE(pumpUntil({&room.seatA, &room.seatB}, [&] { return room.b->board()["striker"][3] == 2; }));
  EXPECT_TRUE(room.server.stopCleanly());
}

TEST(OnlineSession, IsLostWhenTheRoomIsUnknownTheServerIsGoneOrTheSeatCannotComeBack) {
  Server server;
  ASSERT_GT(server.port, 0);
  {
    Opener open{server.port};
    OnlineSession s(open.fn());
    Seat seat{&s, {}};
    ASSERT_TRUE(s.join("ABCD-EFGH"));
    ASSERT_TRUE(pumpUntil({&seat}, [&] { return s.status() == Status::Lost; }));
    EXPECT_EQ(s.why(), "no-room");
    EXPECT_FALSE(s.handle(0));
  }
  {
    // Nothing listens on the port: lost without a seat to come back to.
    Opener open{1};
    OnlineSession s(open.fn());
    Seat seat{&s, {}};
    ASSERT_TRUE(s.create());
    ASSERT_TRUE(pumpUntil({&seat}, [&] { return s.status() == Status::Lost; }));
    EXPECT_FALSE(s.why().empty());
  }
  {
    // A seat whose server went away tries again within its window, then is lost.
    OnlineSession::Timing quick;
    quick.resumeSeconds = 1.0;
    quick.retrySeconds = 0.2;
    Room room(quick);
    ASSERT_TRUE(room.seated());
    room.openA.port = 1;  // from now on every new connection fails
    room.openA.last->cut();
    ASSERT_TRUE(pumpUntil({&room.seatA}, [&] { return room.a->status() == Status::Reconnecting; }, 5));
    ASSERT_TRUE(pumpUntil({&room.seatA}, [&] { return room.a->status() == Status::Lost; }, 10));
    EXPECT_GE(room.openA.opened, 3) << "it tried again while its window lasted";
    EXPECT_TRUE(room.server.stopCleanly());
  }
  EXPECT_TRUE(server.stopCleanly());
}

TEST(OnlineSession, LeavingGivesTheMatchToTheFriendWhoSeesTheResultAndTheRoomClose) {
  Room room;
  ASSERT_TRUE(room.seated());
  room.b->leave();
  EXPECT_EQ(room.b->status(), Status::Left);
  EXPECT_FALSE(room.b->handle(0));
  ASSERT_TRUE(pumpUntil({&room.seatA, &room.seatB}, [&] { return room.a->status() == Status::Lost; }));
  EXPECT_EQ(room.a->why(), "closed");
  ASSERT_TRUE(room.a->result().has_value());
  EXPECT_EQ((*room.a->result())["winner"], 1);
  EXPECT_EQ((*room.a->result())["endedBy"], "left");
  EXPECT_EQ(room.a->seatToPlay(), 0);
  EXPECT_TRUE(room.server.stopCleanly());
}

// A socket whose arrivals the test writes: what a broken or hostile server could send.
class ScriptedSocket : public Socket {
 public:
  explicit ScriptedSocket(std::deque<std::string>* inbox) : inbox_(inbox) {}
  State state() const override { return State::Open; }
  std::string closedWhy() const override { return ""; }
  void send(std::string) override {}
  std::vector<std::string> receive() override {
    std::vector<std::string> got(inbox_->begin(), inbox_->end());
    inbox_->clear();
    return got;
  }
  void close() override {}

 private:
  std::deque<std::string>* inbox_;
};

TEST(OnlineSession, MessagesOutsideTheProtocolAreCountedAndChangeNothing) {
  std::deque<std::string> inbox;
  OnlineSession s([&] { return std::make_unique<ScriptedSocket>(&inbox); });
  ASSERT_TRUE(s.create());
  inbox.push_back(online::encode(online::make(Kind::Room, {{"code", "ABCDEFGH"}, {"seat", 1}, {"token", std::string(32, 'a')}})));
  inbox.push_back(online::encode(online::make(Kind::Joined, {{"code", "ABCDEFGH"}, {"seat", 2}})));
  const nlohmann::json board = online::make(
      Kind::Board, {{"frame", 3}, {"settled", true}, {"pieces", {{0, 0, 0, 1}}}, {"striker", {1, -4, 0, 1}}});
  inbox.push_back(online::encode(board));
  s.update();
  ASSERT_EQ(s.status(), Status::Playing);
  ASSERT_EQ(s.board()["frame"], 3);

  const char* refused[] = {
      R"({"v":1,"kind":"board","frame":4,"settled":true,"pieces":[],"striker":[1,2,3]})",
      R"({"v":1,"kind":"turn","seat":3,"shot":0,"score":[0,0]})",
      R"({"v":1,"kind":"result","score":[9,0],"winner":1,"endedBy":"x","line":"l","extra":1})",
      R"({"v":1,"kind":"handle","x":0})",
      R"({"v":2,"kind":"error","code":"closed"})",
      "not json",
  };
  for (const char* text : refused) inbox.push_back(text);
  EXPECT_TRUE(s.update().empty());
  EXPECT_EQ(s.refusedMessages(), static_cast<int>(std::size(refused)));
  EXPECT_EQ(s.board()["frame"], 3);
  EXPECT_TRUE(s.turn().is_null());
  EXPECT_FALSE(s.result().has_value());
  EXPECT_EQ(s.status(), Status::Playing);

  // The friend's connection, the pause and a rematch wish as the server tells them.
  inbox.push_back(online::encode(online::make(Kind::Event, {{"what", "away"}, {"seat", 2}})));
  s.update();
  EXPECT_EQ(s.status(), Status::FriendAway);
  inbox.push_back(online::encode(online::make(Kind::Event, {{"what", "back"}, {"seat", 2}})));
  inbox.push_back(online::encode(online::make(Kind::Event, {{"what", "paused"}, {"seat", 2}})));
  s.update();
  EXPECT_EQ(s.status(), Status::Playing);
  EXPECT_TRUE(s.paused());
  inbox.push_back(online::encode(online::make(
      Kind::Result, {{"score", {3, 1}}, {"winner", 1}, {"endedBy", "clock"}, {"line", "result: 3-1"}})));
  inbox.push_back(online::encode(online::make(Kind::Event, {{"what", "rematch"}, {"seat", 2}})));
  s.update();
  EXPECT_FALSE(s.paused());
  EXPECT_TRUE(s.result().has_value());
  EXPECT_FALSE(s.inMatch());
  EXPECT_TRUE(s.rematchAsked()[1]);
  // A new match's first turn clears the result.
  inbox.push_back(online::encode(online::make(Kind::Turn, {{"seat", 1}, {"shot", 0}, {"score", {0, 0}}})));
  s.update();
  EXPECT_FALSE(s.result().has_value());
  EXPECT_FALSE(s.rematchAsked()[1]);
  EXPECT_TRUE(s.myTurn());
}

}  // namespace
