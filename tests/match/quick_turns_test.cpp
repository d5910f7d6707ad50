// Quick turns: when the settle time ends (only with the board still, never before a second),
// the short hand-over, a pocketing during the shortened settle keeping the turn, the same
// side's turn right after the banner, and the full timing without the key.
#include <climits>

#include "profile/profile_keys.h"
#include "match/match_fixture.h"

namespace matchtest {
namespace {

// Keeps one piece sliding slowly until `until` (scene time), as a piece still rolling after a
// shot would: the board is never still before then.
class KeepSliding final : public engine::Component {
 public:
  engine::SceneObject* piece = nullptr;
  double until = 0;
  void update() override {
    if (piece == nullptr || clock().time() >= until) return;
    if (auto* body = piece->getComponent<engine::RigidBody>()) body->setVelocity({0.3f, 0, 0});
  }
};

class QuickTurnsTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    extraBuild = [](engine::Scene& s) { s.createObject("KeepSliding").addComponent<KeepSliding>(); };
  }
  void TearDown() override {
    GlobalGameManager::quickTurns = false;
    MatchFixture::TearDown();
  }
  void loadWith(int saved) {
    if (saved != INT_MIN) runtime.prefs().setInt(profile::kQuickTurns, saved);
    load();
  }
  // Keeps a man in the open part of the board sliding for `seconds` from now.
  void keepSliding(double seconds) {
    auto* k = findAny("KeepSliding")->getComponent<KeepSliding>();
    k->piece = &piece("WhiteMan-1");
    k->piece->setPosition({-6, 4, -0.5f});
    k->until = runtime.clock.time() + seconds;
  }
  // Seconds from now until side 2's turn has begun.
  double secondsUntilSideTwo(double limit) {
    const double from = runtime.clock.time();
    EXPECT_TRUE(runUntil([] { return GlobalGameManager::opponentsTurn; }, limit));
    return runtime.clock.time() - from;
  }
};

TEST(QuickTurnsRule, SettleEndsOnlyOnAStillBoardAndNeverBeforeASecond) {
  struct Case {
    bool quick;
    float sinceRelease, stillFor;
    bool ends;
  };
  const Case cases[] = {
      {true, 0.6f, 0.6f, false},   // still long enough, but too soon after the release
      {true, 0.99f, 0.99f, false},
      {true, 1.0f, 0.5f, true},    // both at once
      {true, 1.2f, 0.49f, false},  // late enough, not still long enough
      {true, 3.0f, 0.0f, false},   // something still moving
      {true, 5.0f, 0.0f, true},    // the full settle time ends it anyway
      {false, 1.0f, 1.0f, false},  // the full timing waits its whole settle time
      {false, 4.99f, 4.99f, false},
      {false, 5.0f, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.quick << " " << c.sinceRelease << " " << c.stillFor);
    GlobalGameManager::quickTurns = c.quick;
    EXPECT_EQ(GlobalGameManager::settleEnds(c.sinceRelease, c.stillFor), c.ends);
  }
  GlobalGameManager::quickTurns = false;
  EXPECT_FLOAT_EQ(GlobalGameManager::handOverSeconds(), 7.0f);
  GlobalGameManager::quickTurns = true;
  EXPECT_FLOAT_EQ(GlobalGameManager::handOverSeconds(), 1.5f);
  GlobalGameManager::quickTurns = false;
}

// Only 1 turns quick turns on; without the key, and with any other value, the match keeps the
// full timing: a still board's shot hands over 12 s after the release.
TEST_F(QuickTurnsTest, TheKeyAndItsDefault) {
  struct Case {
    int saved;
    bool quick;
  };
  for (const Case c : {Case{INT_MIN, false}, Case{0, false}, Case{2, false}, Case{-1, false}, Case{1, true}}) {
    SCOPED_TRACE(c.saved);
    resetStaticsToProcessStart();
    GlobalGameManager::matchClockEnabled = false;
    GlobalGameManager::quickTurns = !c.quick;  // whatever the last match left
    loadWith(c.saved);
    EXPECT_EQ(GlobalGameManager::quickTurns, c.quick);
    shoot("Player");
    EXPECT_NEAR(secondsUntilSideTwo(14), c.quick ? 2.5 : 12.0, 0.1);
  }
}

// With quick turns the settle waits for the board: a man sliding for 3 s holds it, and the
// settle ends 0.5 s after it stops; the turn passes 1.5 s later.
TEST_F(QuickTurnsTest, SettleEndsHalfASecondAfterTheBoardStops) {
  loadWith(1);
  keepSliding(3.0);
  const double released = runtime.clock.time();
  shoot("Player");
  ASSERT_TRUE(runUntil([] { return GlobalGameManager::round == 2; }, 8));
  const double settled = runtime.clock.time() - released;
  // The man slows to rest within a few frames of being let go, then 0.5 s of stillness.
  EXPECT_GT(settled, 3.5);
  EXPECT_LT(settled, 3.9);
  EXPECT_NEAR(secondsUntilSideTwo(3), 1.5, 0.05);
}

// A piece that drops while the shortened settle is still running keeps the turn: the banner
// plays as in the full timing and side 1 places again as soon as it has gone.
TEST_F(QuickTurnsTest, APocketingDuringTheShortenedSettleKeepsTheTurn) {
  loadWith(1);
  keepSliding(2.0);
  shoot("Player");
  runSeconds(1.9);
  EXPECT_EQ(GlobalGameManager::round, 1);
  dropInPocket(piece("BlackMan-1"));
  runSeconds(0.1);
  EXPECT_TRUE(GlobalGameManager::goalHappened);
  EXPECT_EQ(bannersShown(), 1);
  const double dropped = runtime.clock.time();
  ASSERT_TRUE(runUntil([] { return !GlobalGameManager::goalHappened; }, 6));
  // The banner slides in (0.5 s), stands (0.75 s) and slides out (0.5 s): then the turn.
  EXPECT_NEAR(runtime.clock.time() - dropped, 1.75, 0.1);
  EXPECT_EQ(GlobalGameManager::round, 1);
  EXPECT_TRUE(GlobalGameManager::playersTurn);
  EXPECT_TRUE(gm().StrikerPos->activeSelf());
  EXPECT_TRUE(playerController::canShoot);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 5);
  // The shot's own resolution never passes the turn afterwards.
  runSeconds(8);
  EXPECT_EQ(GlobalGameManager::round, 1);
  EXPECT_TRUE(GlobalGameManager::playersTurn);
}

// After the banner the turn still waits for pieces that roll on, as the settle would.
TEST_F(QuickTurnsTest, TheTurnAfterAPocketingWaitsForTheBoardToRest) {
  loadWith(1);
  shoot("Player");
  runSeconds(0.2);
  dropInPocket(piece("BlackMan-1"));
  keepSliding(3.0);
  const double from = runtime.clock.time();
  ASSERT_TRUE(runUntil([] { return !GlobalGameManager::goalHappened; }, 6));
  const double waited = runtime.clock.time() - from;
  EXPECT_GT(waited, 3.0);
  EXPECT_LT(waited, 3.4);
  EXPECT_TRUE(gm().boardStill());
  EXPECT_EQ(GlobalGameManager::round, 1);
  EXPECT_TRUE(GlobalGameManager::playersTurn);
}

}  // namespace
}  // namespace matchtest
