// carrom-server as the players meet it: started by each test on 127.0.0.1 and a free port,
// spoken to over WebSocket, stopped at the end (and it must stop cleanly: no crash, no leak).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <thread>

#include "online/room_code.h"
#include "server_harness.h"

namespace {

using nlohmann::json;
using online::Kind;
using test_server::Client;
using test_server::msg;
using test_server::Process;
using test_server::roomCode;
using test_server::Server;

// Two clients seated in one room, both past the start of seat 1's first turn.
struct Table {
  Client one, two;
  std::string code, tokenOne, tokenTwo;
  json board;   // the settled board that came with the first turn
  json joined;  // seat 2's joined message
  json turn;    // the first turn, as seat 1 saw it

  bool seat(Server& server, const json& setup = json::object()) {
    if (!one.connect(server.port) || !two.connect(server.port)) return false;
    one.send(msg(Kind::Create, setup));
    const auto room = one.waitFor("room");
    if (!room) return false;
    code = (*room)["code"];
    tokenOne = (*room)["token"];
    two.send(msg(Kind::Join, {{"code", code}}));
    const auto joined = two.waitFor("joined");
    if (!joined || (*joined)["seat"] != 2) return false;
    tokenTwo = (*joined)["token"];
    this->joined = *joined;
    const auto t1 = one.waitFor("turn"), t2 = two.waitFor("turn");
    if (!t1 || !t2 || (*t1)["seat"] != 1) return false;
    turn = *t1;
    for (const json& m : one.seen)
      if (m["kind"] == "board") board = m;
    return !board.is_null();
  }
};

std::string errorCode(Client& c, double seconds = 10) {
  const auto e = c.waitFor("error", seconds);
  return e ? (*e)["code"].get<std::string>() : "(none)";
}

TEST(RoomServer, TwoHeadlessGamesPlayAWholeMatchAndSeeTheSameSettledBoards) {
  Server server({"--match-seconds", "25", "--frames-per-tick", "10"});
  ASSERT_GT(server.port, 0);
  Process creator({CARROM_BINARY, "--online", server.address(), "--create", "--headless", "--autoplay"});
  ASSERT_TRUE(creator.started());
  std::vector<std::string> creatorLines;
  const std::string code = roomCode(creator, &creatorLines);
  ASSERT_EQ(code.size(), 8u) << "the creator printed no room code";
  // The creator's output is read while the joiner plays, so neither waits on a full pipe.
  std::thread reader([&] {
    for (std::string& l : creator.rest()) creatorLines.push_back(std::move(l));
  });
  Process joiner({CARROM_BINARY, "--online", server.address(), "--join", code, "--headless", "--autoplay", "--seed", "5"});
  const std::vector<std::string> joinerLines = joiner.rest();
  reader.join();
  const int creatorStatus = creator.wait(), joinerStatus = joiner.wait();
  EXPECT_TRUE(WIFEXITED(creatorStatus) && WEXITSTATUS(creatorStatus) == 0);
  EXPECT_TRUE(WIFEXITED(joinerStatus) && WEXITSTATUS(joinerStatus) == 0);

  auto settled = [](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind("settled: ", 0) == 0) out.push_back(l);
    return out;
  };
  const std::vector<std::string> a = settled(creatorLines), b = settled(joinerLines);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b) << "the two seats saw different settled boards";
  ASSERT_FALSE(creatorLines.empty());
  ASSERT_FALSE(joinerLines.empty());
  EXPECT_EQ(creatorLines.back().rfind("result: ", 0), 0u) << creatorLines.back();
  EXPECT_EQ(creatorLines.back(), joinerLines.back());

  // Both seats placed (the handle stood on each baseline) and shots were played: the striker
  // settled away from the baselines.
  bool nearPlaced = false, farPlaced = false;
  int shotsSettled = 0;
  for (const std::string& l : a) {
    const json board = json::parse(l.substr(9));
    const json& s = board["striker"];
    const double y = s[1];
    if (s[3] == 1 && y < 0) nearPlaced = true;
    if (s[3] == 1 && y > 0) farPlaced = true;
    if (s[3] == 2 && std::fabs(y + 5.25) > 0.1 && std::fabs(y - 7.64) > 0.1) ++shotsSettled;
  }
  EXPECT_TRUE(nearPlaced);
  EXPECT_TRUE(farPlaced);
  EXPECT_GE(shotsSettled, 2);
  EXPECT_TRUE(server.stopCleanly());
}

TEST(RoomServer, MovesOutOfTurnTooStrongOrFromOutsideAreRefusedAndChangeNothing) {
  Server server;
  Table table;
  ASSERT_TRUE(table.seat(server));
  Client outsider;
  ASSERT_TRUE(outsider.connect(server.port));
  struct Case {
    Client* from;
    json message;
    const char* code;
  };
  const Case cases[] = {
      {&table.two, msg(Kind::Handle, {{"x", 1.0}}), "not-your-turn"},
      {&table.two, msg(Kind::Shoot), "not-your-turn"},
      {&table.two, msg(Kind::Shot, {{"direction", 90.0}, {"strength", 1.0}}), "not-your-turn"},
      // Seat 1's turn, but SHOOT has not been pressed: the striker is not there to release.
      {&table.one, msg(Kind::Shot, {{"direction", 90.0}, {"strength", 1.0}}), "cannot-shoot"},
      {&table.one, msg(Kind::Shot, {{"direction", 90.0}, {"strength", 1.5}}), "bad-message"},
      {&table.one, msg(Kind::Handle, {{"x", "1"}}), "bad-message"},
      {&outsider, msg(Kind::Shot, {{"direction", 90.0}, {"strength", 1.0}}), "not-in-room"},
      {&outsider, msg(Kind::Handle, {{"x", 0.0}}), "not-in-room"},
      {&outsider, msg(Kind::Pause, {{"on", true}}), "not-in-room"},
  };
  for (const Case& c : cases) {
    c.from->send(c.message);
    EXPECT_EQ(errorCode(*c.from), c.code) << c.message.dump();
  }
  // Nothing moved: no board came to either seat.
  for (Client* c : {&table.one, &table.two})
    for (const json& m : c->drain(0.5)) EXPECT_NE(m["kind"], "board") << m.dump();
  // A move in turn does change the board, for both seats alike.
  table.one.send(msg(Kind::Handle, {{"x", 2.0}}));
  const auto b1 = table.one.waitFor("board"), b2 = table.two.waitFor("board");
  ASSERT_TRUE(b1 && b2);
  EXPECT_NEAR((*b1)["striker"][0].get<double>(), 2.0, 0.06);
  EXPECT_EQ(*b1, *b2);
  EXPECT_EQ((*b1)["pieces"], table.board["pieces"]);
  EXPECT_TRUE(server.stopCleanly());
}

TEST(RoomServer, AClassicRoomSaysItsRulesAndWhichBoardIsPlayed) {
  Server server;
  Table table;
  ASSERT_TRUE(table.seat(server, {{"rules", 1}}));
  EXPECT_EQ(table.joined["rules"], 1);
  EXPECT_EQ(table.turn["board"], 1);
  EXPECT_EQ(table.turn["score"], json::array({0, 0}));
  EXPECT_TRUE(server.stopCleanly());
}

TEST(RoomServer, ADroppedSeatTakenBackWithItsTokenResumes) {
  Server server({"--resume-seconds", "60"});
  Table table;
  ASSERT_TRUE(table.seat(server, {{"team", 4}, {"opponentTeam", 11}}));
  // Each seat is told the room's teams, so both show the same flags.
  const auto toOne = std::find_if(table.one.seen.begin(), table.one.seen.end(), [](const json& m) { return m["kind"] == "joined"; });
  ASSERT_NE(toOne, table.one.seen.end());
  for (const json& joined : {*toOne, table.joined}) {
    EXPECT_EQ(joined["team1"], 4);
    EXPECT_EQ(joined["team2"], 11);
  }
  EXPECT_FALSE(table.turn.contains("board")) << "a Points room has no boards";
  table.two.drop();
  const auto away = table.one.waitFor("event");
  ASSERT_TRUE(away);
  EXPECT_EQ((*away)["what"], "away");
  EXPECT_EQ((*away)["seat"], 2);
  // While seat 2 is away seat 1 waits.
  table.one.send(msg(Kind::Handle, {{"x", 1.0}}));
  EXPECT_EQ(errorCode(table.one), "waiting");

  Client impostor;
  ASSERT_TRUE(impostor.connect(server.port));
  impostor.send(msg(Kind::Join, {{"code", table.code}, {"token", std::string(32, 'a')}}));
  EXPECT_EQ(errorCode(impostor), "bad-token");

  Client back;
  ASSERT_TRUE(back.connect(server.port));
  back.send(msg(Kind::Join, {{"code", table.code}, {"token", table.tokenTwo}}));
  const auto joined = back.waitFor("joined");
  ASSERT_TRUE(joined);
  EXPECT_EQ((*joined)["seat"], 2);
  EXPECT_EQ((*joined)["resumed"], true);
  EXPECT_EQ((*joined)["team1"], 4);
  EXPECT_EQ((*joined)["team2"], 11);
  const auto board = back.waitFor("board");
  ASSERT_TRUE(board);
  EXPECT_EQ((*board)["pieces"], table.board["pieces"]);
  const auto turn = back.waitFor("turn");
  ASSERT_TRUE(turn);
  EXPECT_EQ((*turn)["seat"], 1);
  const auto returned = table.one.waitFor("event");
  ASSERT_TRUE(returned);
  EXPECT_EQ((*returned)["what"], "back");
  // The seat is seat 2 again, and the match goes on.
  back.send(msg(Kind::Shoot));
  EXPECT_EQ(errorCode(back), "not-your-turn");
  table.one.send(msg(Kind::Handle, {{"x", -2.0}}));
  EXPECT_TRUE(back.waitFor("board"));
  EXPECT_TRUE(server.stopCleanly());
}

// A TCP relay on 127.0.0.1 in front of the server whose connections the test can cut, as a
// network that drops would.
class CuttableRelay {
 public:
  explicit CuttableRelay(int serverPort) : serverPort_(serverPort), acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
    port = acceptor_.local_endpoint().port();
    accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~CuttableRelay() {
    boost::asio::post(io_, [this] {
      acceptor_.close();
      cutNow();
    });
    io_.stop();
    thread_.join();
  }
  // Closes every connection through the relay; new ones still pass.
  void cut() {
    boost::asio::post(io_, [this] { cutNow(); });
  }
  int port = 0;

 private:
  using Socket = boost::asio::ip::tcp::socket;
  struct Pair {
    Socket a, b;
    std::array<char, 8192> ab{}, ba{};
    explicit Pair(boost::asio::io_context& io) : a(io), b(io) {}
  };
  void accept() {
    auto pair = std::make_shared<Pair>(io_);
    acceptor_.async_accept(pair->a, [this, pair](boost::system::error_code ec) {
      if (ec) return;
      pair->b.async_connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(serverPort_)},
                            [this, pair](boost::system::error_code e) {
                              if (e) return;
                              pairs_.push_back(pair);
                              pump(pair, pair->a, pair->b, pair->ab);
                              pump(pair, pair->b, pair->a, pair->ba);
                            });
      accept();
    });
  }
  void pump(std::shared_ptr<Pair> pair, Socket& from, Socket& to, std::array<char, 8192>& buf) {
    from.async_read_some(boost::asio::buffer(buf), [this, pair, &from, &to, &buf](boost::system::error_code ec, size_t n) {
      if (ec) return close(*pair);
      boost::asio::async_write(to, boost::asio::buffer(buf.data(), n),
                               [this, pair, &from, &to, &buf](boost::system::error_code e, size_t) {
                                 if (e) return close(*pair);
                                 pump(pair, from, to, buf);
                               });
    });
  }
  void close(Pair& p) {
    boost::system::error_code ec;
    p.a.close(ec);
    p.b.close(ec);
  }
  void cutNow() {
    for (auto& p : pairs_) close(*p);
    pairs_.clear();
  }
  int serverPort_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::vector<std::shared_ptr<Pair>> pairs_;
  std::thread thread_;
};

TEST(RoomServer, AHeadlessGameWhoseConnectionDropsComesBackAndFinishesTheMatch) {
  // A longer match than the other whole-match test: the drop must come well before its end even
  // when this test reads the creator's lines late.
  Server server({"--match-seconds", "60", "--frames-per-tick", "10"});
  CuttableRelay relay(server.port);
  Process creator({CARROM_BINARY, "--online", "127.0.0.1:" + std::to_string(relay.port), "--create", "--headless",
                   "--autoplay"});
  const std::string code = roomCode(creator);
  ASSERT_EQ(code.size(), 8u);
  Process joiner({CARROM_BINARY, "--online", server.address(), "--join", code, "--headless", "--autoplay"});
  // Once the match is under way (three settled boards), the creator's connection drops.
  std::vector<std::string> creatorLines;
  int settled = 0;
  while (auto l = creator.line()) {
    creatorLines.push_back(*l);
    if (l->rfind("settled: ", 0) == 0 && ++settled == 3) break;
  }
  ASSERT_EQ(settled, 3);
  relay.cut();
  for (std::string& l : creator.rest()) creatorLines.push_back(std::move(l));
  const std::vector<std::string> joinerLines = joiner.rest();
  const int creatorStatus = creator.wait(), joinerStatus = joiner.wait();
  EXPECT_TRUE(WIFEXITED(creatorStatus) && WEXITSTATUS(creatorStatus) == 0);
  EXPECT_TRUE(WIFEXITED(joinerStatus) && WEXITSTATUS(joinerStatus) == 0);
  EXPECT_NE(std::find(creatorLines.begin(), creatorLines.end(), "online: back in seat 1"), creatorLines.end());
  // The other seat was told of the return. (Of the drop only when the server saw the old
  // connection close before the new one came: the two race.)
  EXPECT_NE(std::find(joinerLines.begin(), joinerLines.end(), "online: seat 1 back"), joinerLines.end())
      << [&] {
           std::string all;
           for (const std::string& l : joinerLines)
             if (l.rfind("settled", 0) != 0) all += l + "\n";
           for (const std::string& l : creatorLines)
             if (l.rfind("settled", 0) != 0) all += "creator: " + l + "\n";
           return all;
         }();
  ASSERT_FALSE(creatorLines.empty());
  ASSERT_FALSE(joinerLines.empty());
  EXPECT_EQ(creatorLines.back().rfind("result: ", 0), 0u) << creatorLines.back();
  EXPECT_EQ(creatorLines.back(), joinerLines.back());
  EXPECT_TRUE(server.stopCleanly());
}

TEST(RoomServer, ASeatAwayPastTheWindowLosesTheMatch) {
  Server server({"--resume-seconds", "0.5"});
  Table table;
  ASSERT_TRUE(table.seat(server));
  table.two.drop();
  const auto result = table.one.waitFor("result");
  ASSERT_TRUE(result);
  EXPECT_EQ((*result)["winner"], 1);
  EXPECT_EQ((*result)["endedBy"], "gone");
  // The token no longer finds the room.
  Client late;
  ASSERT_TRUE(late.connect(server.port));
  late.send(msg(Kind::Join, {{"code", table.code}, {"token", table.tokenTwo}}));
  EXPECT_EQ(errorCode(late), "no-room");
  EXPECT_TRUE(server.stopCleanly());
}

TEST(RoomServer, BothSeatsAskingForARematchStartANewMatchInTheSameRoom) {
  // A short clock, played fast: with nobody shooting the shot clocks pass the turns until the
  // match clock ends the match.
  Server server({"--match-seconds", "5", "--frames-per-tick", "20"});
  Table table;
  ASSERT_TRUE(table.seat(server));
  table.one.send(msg(Kind::Rematch));
  EXPECT_EQ(errorCode(table.one), "not-over");
  // Seat 1 breaks, so the first match's board is no longer the opening one.
  table.one.send(msg(Kind::Handle, {{"x", 0.5}}));
  ASSERT_TRUE(table.one.waitFor("board"));
  table.one.send(msg(Kind::Shoot));
  ASSERT_TRUE(table.one.waitFor("board"));
  table.one.send(msg(Kind::Shot, {{"direction", 90.0}, {"strength", 1.0}}));
  json moved;
  while (auto m = table.one.waitFor("board", 10))
    if ((*m)["settled"] == true && (*m)["pieces"] != table.board["pieces"]) {
      moved = *m;
      break;
    }
  ASSERT_FALSE(moved.is_null()) << "the break moved no piece";
  const auto first = table.one.waitFor("result", 30);
  ASSERT_TRUE(first);
  ASSERT_TRUE(table.two.waitFor("result", 5));
  EXPECT_EQ((*first)["endedBy"], "clock");

  table.one.send(msg(Kind::Rematch));
  const auto asked = table.two.waitFor("event");
  ASSERT_TRUE(asked);
  EXPECT_EQ((*asked)["what"], "rematch");
  EXPECT_EQ((*asked)["seat"], 1);
  table.one.send(msg(Kind::Handle, {{"x", 0.0}}));
  EXPECT_EQ(errorCode(table.one), "match-over");  // one seat's wish starts nothing

  table.one.seen.clear();
  table.two.send(msg(Kind::Rematch));
  const auto turn = table.one.waitFor("turn");
  ASSERT_TRUE(turn);
  EXPECT_EQ((*turn)["seat"], 1);
  EXPECT_EQ((*turn)["score"], json::array({0, 0}));
  // The new match starts from the opening board, and plays.
  json board;
  for (const json& m : table.one.seen)
    if (m["kind"] == "board") board = m;
  ASSERT_FALSE(board.is_null());
  EXPECT_EQ(board["pieces"], table.board["pieces"]);
  table.one.send(msg(Kind::Handle, {{"x", 1.0}}));
  EXPECT_TRUE(table.two.waitFor("board"));
  EXPECT_TRUE(server.stopCleanly());
}

TEST(RoomServer, AnIdleRoomExpiresAndItsCodeNoLongerJoins) {
  Server server({"--idle-seconds", "1"});
  Client creator;
  ASSERT_TRUE(creator.connect(server.port));
  creator.send(msg(Kind::Create));
  const auto room = creator.waitFor("room");
  ASSERT_TRUE(room);
  const std::string code = (*room)["code"];
  const std::string why = errorCode(creator, 20);
  EXPECT_TRUE(why == "expired" || why == "idle") << why;
  creator.drain(2);
  EXPECT_TRUE(creator.closed);
  Client friendLate;
  ASSERT_TRUE(friendLate.connect(server.port));
  friendLate.send(msg(Kind::Join, {{"code", code}}));
  EXPECT_EQ(errorCode(friendLate), "no-room");
  EXPECT_TRUE(server.stopCleanly());
}

TEST(RoomServer, OriginsJoinGuessingRatesSizesAndSlowHandshakesAreLimited) {
  Server server({"--allow-origin", "http://good.example", "--join-failures", "3", "--rate", "5",
                 "--handshake-seconds", "0.5"});
  // A browser page from elsewhere is turned away at the handshake; one allowed, or a program
  // that sends no Origin, is let in.
  Client evil, good, program;
  EXPECT_FALSE(evil.connect(server.port, "http://evil.example"));
  EXPECT_TRUE(good.connect(server.port, "http://good.example"));
  ASSERT_TRUE(program.connect(server.port));

  good.send(msg(Kind::Create));
  const auto room = good.waitFor("room");
  ASSERT_TRUE(room);
  // Three wrong codes from one address, then even the right code is refused.
  for (const char* guess : {"ZZZZZZZZ", "22222222", "ABCDEFGH"}) {
    program.send(msg(Kind::Join, {{"code", guess}}));
    EXPECT_EQ(errorCode(program), "no-room") << guess;
  }
  program.send(msg(Kind::Join, {{"code", (*room)["code"]}}));
  EXPECT_EQ(errorCode(program), "too-many-joins");

  // A burst past the rate: the first few are answered, the rest refused for the rate.
  Client chatty;
  ASSERT_TRUE(chatty.connect(server.port));
  for (int i = 0; i < 30; ++i) chatty.send(msg(Kind::Shoot));
  int answered = 0, limited = 0;
  for (const json& m : chatty.drain(1)) {
    if (m["code"] == "not-in-room") ++answered;
    if (m["code"] == "rate-limited") ++limited;
  }
  EXPECT_GT(answered, 0);
  EXPECT_GT(limited, 0);
  EXPECT_LT(answered, 30);

  // A message over 4 KB closes the connection.
  Client big;
  ASSERT_TRUE(big.connect(server.port));
  big.sendText(R"({"v":1,"kind":"shoot"})" + std::string(online::kMaxMessageBytes, ' '));
  big.drain(3);
  EXPECT_TRUE(big.closed);

  // A connection that never finishes its handshake is closed by the server.
  {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket(io);
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port)});
    char byte;
    boost::system::error_code ec;
    bool ended = false;
    socket.async_read_some(boost::asio::buffer(&byte, 1), [&](boost::system::error_code e, size_t) {
      ec = e;
      ended = true;
    });
    io.run_for(std::chrono::seconds(10));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(ec) << "the server kept a silent connection open";
  }
  EXPECT_TRUE(server.running());
  EXPECT_TRUE(server.stopCleanly());
}

// Messages a fuzzer sends: valid ones of every kind with random values, and those mutated
// byte by byte, cut, spliced or replaced by random text.
class Fuzzer {
 public:
  explicit Fuzzer(uint64_t seed) : random_(seed) {}

  std::string next() {
    std::string text = online::encode(valid());
    switch (pick(6)) {
      case 0: return text;
      case 1:  // flip bytes
        for (int i = 0, n = 1 + pick(4); i < n && !text.empty(); ++i) text[pick(text.size())] = char(pick(256));
        return text;
      case 2: return text.substr(0, pick(text.size() + 1));
      case 3: {  // splice in a random value
        const char* values[] = {"null", "1e308", "-1e308", "[[[[[[[[]]]]]]]]", "{}", "\"\\u0000\"", "true",
                                "18446744073709551616", "\"ZZZZZZZZ\"", "-0", "[1,2,3,4]"};
        const size_t at = text.find(':', pick(text.size()));
        if (at == std::string::npos) return text;
        const size_t end = text.find_first_of(",}", at);
        return text.substr(0, at + 1) + values[pick(11)] + (end == std::string::npos ? "" : text.substr(end));
      }
      case 4: {
        std::string noise(pick(300), ' ');
        for (char& c : noise) c = char(pick(256));
        return noise;
      }
      default: {  // a kind that does not exist, or one only the server sends
        const char* kinds[] = {"board", "result", "turn", "room", "teleport", "", "SHOT", "joined"};
        json m = valid();
        m["kind"] = kinds[pick(8)];
        return online::encode(m);
      }
    }
  }

 private:
  size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  double number(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
  json valid() {
    // Leave is rare, so the attackers' own room keeps its match for most of the run.
    if (pick(200) == 0) return msg(Kind::Leave);
    switch (pick(6)) {
      case 0: return msg(Kind::Create, {{"team", pick(21)}, {"length", pick(3)}});
      case 1: {
        std::string code;
        for (int i = 0; i < 8; ++i) code += online::kCodeAlphabet[pick(32)];
        return msg(Kind::Join, {{"code", code}});
      }
      case 2: return msg(Kind::Handle, {{"x", number(-100, 100)}});
      case 3: return msg(Kind::Shoot);
      case 4: return msg(Kind::Shot, {{"direction", number(-360, 360)}, {"strength", number(0, 1)}});
      default: return msg(Kind::Pause, {{"on", pick(2) == 1}});
    }
  }
  std::mt19937_64 random_;
};

TEST(RoomServer, AProtocolFuzzNeitherCrashesTheServerNorTouchesARoomItIsNotIn) {
  Server server({"--rate", "1000000", "--join-failures", "1000000"});
  Table victims;
  ASSERT_TRUE(victims.seat(server));
  victims.one.drain(0.2);
  victims.two.drain(0.2);

  // Three attackers: two seated in a room of their own (so moves reach a match), one in none.
  // One that the server closes (too big, too many refusals) comes back as a new connection.
  std::vector<std::unique_ptr<Client>> attackers;
  auto fresh = [&]() {
    auto c = std::make_unique<Client>();
    EXPECT_TRUE(c->connect(server.port));
    return c;
  };
  for (int i = 0; i < 3; ++i) attackers.push_back(fresh());
  attackers[0]->send(msg(Kind::Create));
  const auto room = attackers[0]->waitFor("room");
  ASSERT_TRUE(room);
  attackers[1]->send(msg(Kind::Join, {{"code", (*room)["code"]}}));
  ASSERT_TRUE(attackers[1]->waitFor("joined"));

  Fuzzer fuzzer(2718);
  constexpr int kMessages = 12000;
  for (int i = 0; i < kMessages; ++i) {
    Client& c = *attackers[i % attackers.size()];
    if (!c.sendText(fuzzer.next()) || c.closed) attackers[i % attackers.size()] = fresh();
    // Read what comes back now and then, so no answer piles up unread.
    if (i % 50 == 0)
      for (auto& a : attackers) a->drain(0.001);
  }
  for (auto& a : attackers) a->drain(0.2);
  ASSERT_TRUE(server.running()) << "the server died under the fuzz";

  // The victims' room saw nothing of it: nobody joined, left or paused it, no piece moved.
  for (Client* v : {&victims.one, &victims.two}) {
    for (const json& m : v->drain(0.5)) {
      EXPECT_TRUE(m["kind"] == "board" || m["kind"] == "turn") << m.dump();
      if (m["kind"] == "board") {
        EXPECT_EQ(m["pieces"], victims.board["pieces"]);
      }
    }
    EXPECT_FALSE(v->closed);
  }
  // And it still plays.
  victims.one.send(msg(Kind::Handle, {{"x", 3.0}}));
  const auto board = victims.two.waitFor("board");
  ASSERT_TRUE(board);
  EXPECT_EQ((*board)["pieces"], victims.board["pieces"]);
  EXPECT_TRUE(server.stopCleanly());
}

}  // namespace
