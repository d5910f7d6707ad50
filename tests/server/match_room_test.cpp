// MatchRoom: a room's match played by intents, and rooms' matches interleaved on one thread
// and played on several threads at once, as the server plays them, each keeping its own turn,
// shots and board.
#include "server/match_room.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using nlohmann::json;
using online::Kind;

online::Message move(Kind kind, json fields = json::object()) { return {kind, online::make(kind, std::move(fields))}; }

// Runs a room frame by frame (running `alongside` one frame after each of its own) until a
// message it sends satisfies `done`; that message, or null after `maxFrames`.
json runUntil(MatchRoom& room, const std::function<bool(const json&)>& done, int maxFrames = 3000,
              MatchRoom* alongside = nullptr) {
  std::vector<Outgoing> out, ignored;
  for (int f = 0; f < maxFrames; ++f) {
    out.clear();
    room.runFrames(1, out);
    if (alongside != nullptr) alongside->runFrames(1, ignored);
    for (const Outgoing& o : out) {
      const json m = json::parse(o.text);
      if (done(m)) return m;
    }
  }
  return nullptr;
}

auto turnOf(int seat) {
  return [seat](const json& m) { return m["kind"] == "turn" && m["seat"] == seat; };
}
auto settledWith(int strikerState) {
  return [strikerState](const json& m) {
    return m["kind"] == "board" && m["settled"] == true && m["striker"][3] == strikerState;
  };
}

TEST(MatchRoom, RefusesMovesOutOfTheirPhaseAndPlaysAShotThroughTheControls) {
  MatchRoom room(MatchSetup{});
  ASSERT_TRUE(room.ok());
  ASSERT_FALSE(runUntil(room, turnOf(1)).is_null());
  struct Case {
    int seat;
    online::Message message;
    const char* refused;
  };
  const Case cases[] = {
      {2, move(Kind::Handle, {{"x", 0.0}}), "not-your-turn"},
      {1, move(Kind::Shot, {{"direction", 90.0}, {"strength", 1.0}}), "cannot-shoot"},
      {1, move(Kind::Pause, {{"on", true}}), "not-a-move"},
  };
  for (const Case& c : cases) EXPECT_EQ(room.intent(c.seat, c.message), c.refused) << c.message.body.dump();

  EXPECT_EQ(room.intent(1, move(Kind::Handle, {{"x", 4.0}})), "");
  EXPECT_EQ(room.intent(1, move(Kind::Handle, {{"x", 3.0}})), "busy");
  const json placed = runUntil(room, settledWith(1), 60);
  ASSERT_FALSE(placed.is_null());
  EXPECT_NEAR(placed["striker"][0].get<double>(), 4.0, 0.06);
  EXPECT_EQ(room.intent(1, move(Kind::Shoot)), "");
  ASSERT_FALSE(runUntil(room, settledWith(2), 60).is_null());
  EXPECT_EQ(room.intent(1, move(Kind::Shot, {{"direction", 90.0}, {"strength", 0.1}})), "too-weak");
  EXPECT_EQ(room.intent(1, move(Kind::Shot, {{"direction", 95.0}, {"strength", 1.0}})), "");
  // The shot rolls: boards come while it moves, then the turn passes to seat 2.
  ASSERT_FALSE(runUntil(room, [](const json& m) { return m["kind"] == "board" && m["settled"] == false; }, 60)
                   .is_null());
  EXPECT_EQ(room.intent(1, move(Kind::Handle, {{"x", 0.0}})), "cannot-place");
  ASSERT_FALSE(runUntil(room, turnOf(2)).is_null());
  EXPECT_EQ(room.intent(1, move(Kind::Handle, {{"x", 0.0}})), "not-your-turn");
  EXPECT_EQ(room.intent(2, move(Kind::Handle, {{"x", 0.0}})), "");
}

TEST(MatchRoom, TheCreatorsRulesAndQuickTurnsReachTheReferee) {
  struct Case {
    int rules;
    bool quick;
    RuleSet expected;
  };
  for (const Case& c : {Case{0, false, RuleSet::Points}, Case{1, true, RuleSet::Classic}, Case{1, false, RuleSet::Classic}}) {
    MatchSetup setup;
    setup.rules = c.rules;
    setup.quickTurns = c.quick;
    MatchRoom room(setup);
    ASSERT_TRUE(room.ok());
    ASSERT_FALSE(runUntil(room, turnOf(1)).is_null()) << c.rules;
    EXPECT_EQ(room.rules(), c.expected) << c.rules;
    EXPECT_EQ(room.quickTurns(), c.quick) << c.rules;
  }
}

TEST(MatchRoom, AClassicRoomSendsEachStrokesVerdict) {
  // Seat 1 sends the striker into the near left pocket with nothing pocketed: a foul, and a due
  // (no man of its own to put back), told to both seats as the stroke is judged.
  MatchSetup setup;
  setup.rules = 1;
  MatchRoom room(setup);
  ASSERT_TRUE(room.ok());
  ASSERT_FALSE(runUntil(room, turnOf(1)).is_null());
  ASSERT_EQ(room.intent(1, move(Kind::Handle, {{"x", -4.0}})), "");
  ASSERT_FALSE(runUntil(room, settledWith(1), 60).is_null());
  ASSERT_EQ(room.intent(1, move(Kind::Shoot)), "");
  ASSERT_FALSE(runUntil(room, settledWith(2), 60).is_null());
  ASSERT_EQ(room.intent(1, move(Kind::Shot, {{"direction", 207.3}, {"strength", 0.6}})), "");
  std::vector<std::string> verdict;
  const json next = runUntil(room, [&](const json& m) {
    if (m["kind"] == "event" && m["what"].get<std::string>().starts_with("classic-")) {
      verdict.push_back(m["what"]);
      EXPECT_EQ(m["seat"], 1);
    }
    return m["kind"] == "turn";
  });
  ASSERT_FALSE(next.is_null());
  EXPECT_EQ(next["seat"], 2) << "a foul ends the turn";
  EXPECT_EQ(verdict, (std::vector<std::string>{"classic-foul", "classic-due"}));
  EXPECT_EQ(next["board"], 1);
}

TEST(MatchRoom, RoomsPlayedInTurnKeepTheirOwnMatchState) {
  MatchRoom a(MatchSetup{}), b(MatchSetup{});
  ASSERT_TRUE(a.ok() && b.ok());
  ASSERT_FALSE(runUntil(a, turnOf(1), 3000, &b).is_null());
  ASSERT_FALSE(runUntil(b, turnOf(1), 3000, &a).is_null());
  const std::string boardOfB = b.lastBoard();

  // Room A plays seat 1's shot to its end while room B stands at seat 1's placing.
  ASSERT_EQ(a.intent(1, move(Kind::Handle, {{"x", -3.0}})), "");
  ASSERT_FALSE(runUntil(a, settledWith(1), 60, &b).is_null());
  ASSERT_EQ(a.intent(1, move(Kind::Shoot)), "");
  ASSERT_FALSE(runUntil(a, settledWith(2), 60, &b).is_null());
  ASSERT_EQ(a.intent(1, move(Kind::Shot, {{"direction", 80.0}, {"strength", 1.0}})), "");
  ASSERT_FALSE(runUntil(a, turnOf(2), 3000, &b).is_null());

  // B's turn, striker control and board are still its own.
  EXPECT_EQ(b.lastBoard(), boardOfB);
  EXPECT_EQ(b.intent(2, move(Kind::Handle, {{"x", 0.0}})), "not-your-turn");
  EXPECT_EQ(a.intent(1, move(Kind::Handle, {{"x", 0.0}})), "not-your-turn");
  EXPECT_EQ(b.intent(1, move(Kind::Handle, {{"x", 2.0}})), "");
  ASSERT_FALSE(runUntil(b, settledWith(1), 60, &a).is_null());
  EXPECT_EQ(b.intent(1, move(Kind::Shoot)), "");
  ASSERT_FALSE(runUntil(b, settledWith(2), 60, &a).is_null());
  EXPECT_EQ(b.intent(1, move(Kind::Shot, {{"direction", 90.0}, {"strength", 1.0}})), "");
}

// Seat 1's opening shot in `room`, aimed at `aim` degrees, played to seat 2's turn and 120 frames
// on; `alongside` (resting, no move for it) plays a frame after each of the room's. Every
// message each room sent, in order.
struct Played {
  std::vector<std::string> room, alongside;
};
Played playOpening(MatchRoom& room, double aim, MatchRoom& alongside) {
  Played played;
  std::vector<Outgoing> out;
  auto frame = [&] {
    out.clear();
    room.runFrames(1, out);
    for (const Outgoing& o : out) played.room.push_back(o.text);
    out.clear();
    alongside.runFrames(1, out);
    for (const Outgoing& o : out) played.alongside.push_back(o.text);
  };
  // Plays frames until the room's last message satisfies `done`; false after 3000 frames.
  auto until = [&](const std::function<bool(const json&)>& done) {
    for (int f = 0; f < 3000; ++f) {
      const size_t before = played.room.size();
      frame();
      for (size_t i = before; i < played.room.size(); ++i)
        if (done(json::parse(played.room[i]))) return true;
    }
    return false;
  };
  const bool ok = until(turnOf(1)) && room.intent(1, move(Kind::Handle, {{"x", -2.0}})).empty() &&
                  until(settledWith(1)) && room.intent(1, move(Kind::Shoot)).empty() && until(settledWith(2)) &&
                  room.intent(1, move(Kind::Shot, {{"direction", aim}, {"strength", 1.0}})).empty() &&
                  until(turnOf(2));
  if (!ok) played.room.push_back("the opening did not play");
  for (int f = 0; f < 120; ++f) frame();
  return played;
}

TEST(MatchRoom, RoomsOnSeveralThreadsAtOncePlayAsTheyDoOneAfterAnother) {
  // Each thread plays two rooms, one shooting and one resting beside it, both different from
  // every other thread's (their teams and aims). What each room sends must be what it sends when
  // the rooms are played one pair after another on this thread.
  constexpr int kThreads = 4;
  auto setupOf = [](int i, int which) {
    MatchSetup setup;
    setup.team1 = 2 * i + which;
    setup.team2 = 20 - i;
    setup.formation1 = i % 5;
    return setup;
  };
  auto aimOf = [](int i) { return 70.0 + 12.0 * i; };

  std::vector<Played> alone;
  for (int i = 0; i < kThreads; ++i) {
    MatchRoom a(setupOf(i, 0)), b(setupOf(i, 1));
    ASSERT_TRUE(a.ok() && b.ok());
    alone.push_back(playOpening(a, aimOf(i), b));
    ASSERT_NE(alone.back().room.back(), "the opening did not play") << i;
  }
  // The pairs differ, so a room that saw another's state would send something else.
  EXPECT_NE(alone[0].room, alone[1].room);

  std::vector<Played> together(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      MatchRoom a(setupOf(i, 0)), b(setupOf(i, 1));
      if (a.ok() && b.ok()) together[static_cast<size_t>(i)] = playOpening(a, aimOf(i), b);
    });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(together[static_cast<size_t>(i)].room, alone[static_cast<size_t>(i)].room) << "thread " << i;
    EXPECT_EQ(together[static_cast<size_t>(i)].alongside, alone[static_cast<size_t>(i)].alongside) << "thread " << i;
  }
}

}  // namespace
