// The side set-up: names, unit numbers and flags of each side's units, the striker's flag on
// each side's turn, and the striker companions' turn ring and hit sounds.
#include "play_fixture.h"

#include <memory>

#include "engine/prefs/preference_store.h"

namespace {

using engine::Vec3;
using playtest::PlayFixture;
using playtest::shown;

// Entry i is texture 100 + i, so a test can read the flag index off the texture: 103 is flag 3.
// The range 100 to 120 also keeps clear of the neutral flag, 7.
std::vector<engine::TextureId> flags21() {
  std::vector<engine::TextureId> f;
  for (engine::TextureId i = 0; i < 21; ++i) f.push_back(100 + i);
  return f;
}

class SideSetUpTest : public PlayFixture {
 protected:
  // Saved keys and the game mode have to be in place before this call, because the tests check the
  // set-up right after it. Call it once per test: p2 is appended to and never cleared.
  void loadSides(int player2Units) {
    load([this, player2Units](engine::Scene& s) {
      for (int i = 0; i < player2Units; ++i) {
        // Every unit starts with the same name, so a numbered name seen later can only have come
        // from the set-up.
        engine::SceneObject& u = s.createObject("p2");
        u.setTag("Player_2");
        u.addComponent<engine::Renderer>();
        p2.push_back(&u.addComponent<playerController>());
      }
      engine::SceneObject& o = s.createObject("PlayerAI");
      sides = &o.addComponent<PlayerAI>();
      sides->availableFlags = flags21();
      sides->neutralFlag = 7;
      sides->Striker = striker;
    });
  }
  // Valid only after loadSides; neither the striker nor its renderer is checked for null.
  engine::TextureId strikerFlag() const { return striker->getComponent<engine::Renderer>()->texture; }
  // Writes both turn flags together so that they never both hold, then runs one frame for the
  // components to react. Any side other than 1 or 2 would leave both false.
  void turn(int side) {
    GlobalGameManager::playersTurn = side == 1;
    GlobalGameManager::opponentsTurn = side == 2;
    runner.runFrame();
  }
  PlayerAI* sides = nullptr;
  // In order of creation, which the tests rely on when they expect p2[i] to be unit i + 1.
  std::vector<playerController*> p2;
};

TEST_F(SideSetUpTest, WithNoSavedKeysSideOneWearsTeamZeroAndPlayerTwosUnitsAreLeftAlone) {
  loadSides(1);
  EXPECT_EQ(PlayerAI::playerFormation, 0);
  EXPECT_EQ(PlayerAI::playerFlag, 0);
  EXPECT_EQ(striker->name(), "PlayerUnit-1");
  EXPECT_EQ(controller->unitIndex, 1);
  EXPECT_EQ(strikerFlag(), 100u);
  ASSERT_EQ(PlayerAI::playerTeam.size(), 1u);
  EXPECT_EQ(p2[0]->object().name(), "p2") << "a match against the computer leaves Player_2 units alone";
  EXPECT_EQ(p2[0]->unitIndex, 0);
}

TEST_F(SideSetUpTest, TwoPlayerMatchNamesAndSkinsBothSides) {
  // Mode 1 is what brings the Player_2 units into the set-up; the test above leaves the mode alone
  // and finds them untouched.
  GlobalGameManager::gameMode = 1;
  runtime.prefs().setInt("PlayerFlag", 3);
  runtime.prefs().setInt("Player2Flag", 12);
  runtime.prefs().setInt("Player2Formation", 2);
  loadSides(2);
  EXPECT_EQ(striker->name(), "PlayerUnit-1");
  EXPECT_EQ(strikerFlag(), 103u);
  EXPECT_EQ(PlayerAI::player2Flag, 12);
  EXPECT_EQ(PlayerAI::player2Formation, 2);
  ASSERT_EQ(PlayerAI::player2Team.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(p2[i]->object().name(), "Player2Unit-" + std::to_string(i + 1));
    EXPECT_EQ(p2[i]->unitIndex, i + 1);
    // Player2Flag 12 picks entry 12 of the list, 100 + 12.
    EXPECT_EQ(p2[i]->object().getComponent<engine::Renderer>()->texture, 112u);
  }
}

struct FlagCase {
  int gameMode;
  int side;
  const char* tag;            // the striker's tag on that turn
  engine::TextureId texture;  // with PlayerFlag 5, Player2Flag 9, OpponentFlag 14
};

class StrikerFlagPerTurn : public SideSetUpTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(StrikerFlagPerTurn, StrikerWearsTheFlagOfTheSideToPlay) {
  const FlagCase c = GetParam();
  GlobalGameManager::gameMode = c.gameMode;
  runtime.prefs().setInt("PlayerFlag", 5);
  runtime.prefs().setInt("Player2Flag", 9);
  runtime.prefs().setInt("OpponentFlag", 14);
  loadSides(0);
  turn(c.side);
  EXPECT_EQ(strikerFlag(), c.texture);
  EXPECT_STREQ(striker->tag().c_str(), c.tag);
  // Someone re-skins the striker mid-turn (the computer's own set-up does): the next frame puts
  // the side's flag back.
  striker->getComponent<engine::Renderer>()->texture = 1;
  // The turn flags are not written again here, so the flag has to come back without a change of
  // turn. Texture 1 is neither a side's flag nor the neutral one, so it can't pass by accident.
  runner.runFrame();
  EXPECT_EQ(strikerFlag(), c.texture);
}

// In mode 0 the striker keeps the tag Player on side 2's turn and only its flag changes, to 100 +
// 14. In mode 1 side 2 changes both, with 100 + 9.
INSTANTIATE_TEST_SUITE_P(Turns, StrikerFlagPerTurn,
                         ::testing::Values(FlagCase{0, 1, "Player", 105}, FlagCase{0, 2, "Player", 114},
                                           FlagCase{1, 1, "Player", 105}, FlagCase{1, 2, "Player_2", 109}));

TEST_F(SideSetUpTest, TwoPlayerTurnsAlternateTheStrikersTagAndFlag) {
  GlobalGameManager::gameMode = 1;
  runtime.prefs().setInt("PlayerFlag", 1);
  runtime.prefs().setInt("Player2Flag", 2);
  loadSides(0);
  for (int round = 1; round <= 4; ++round) {
    // Odd rounds are side 1's and even rounds side 2's, so four rounds also cover the change back
    // to side 1.
    const int side = round % 2 == 1 ? 1 : 2;
    turn(side);
    EXPECT_EQ(strikerFlag(), side == 1 ? 101u : 102u) << "round " << round;
    EXPECT_EQ(striker->tag(), side == 1 ? "Player" : "Player_2") << "round " << round;
  }
}

struct BadIndexCase {
  int flag;
};
class FlagOutOfRange : public SideSetUpTest, public ::testing::WithParamInterface<BadIndexCase> {};

TEST_P(FlagOutOfRange, FallsBackToTheNeutralFlag) {
  runtime.prefs().setInt("PlayerFlag", GetParam().flag);
  loadSides(0);
  EXPECT_EQ(strikerFlag(), 7u);
  // Index 20 is the last valid one and must still give its own flag, which pins the upper bound
  // between 20 and 21.
  EXPECT_EQ(sides->flagFor(20), 120u);
}

// The values just outside 0 to 20 on either side, and one far beyond.
INSTANTIATE_TEST_SUITE_P(Indices, FlagOutOfRange,
                         ::testing::Values(BadIndexCase{-1}, BadIndexCase{21}, BadIndexCase{1000}));

// ---- Striker companions ---------------------------------------------------------------------

class CompanionTest : public PlayFixture {
 protected:
  // The clip is silent; the hit tests recognise it by its name in the list of played sounds.
  void SetUp() override {
    PlayFixture::SetUp();
    auto data = std::make_shared<engine::AudioClipData>();
    data->name = "knock";
    data->samples.assign(4410, 0.0f);
    knock = data;
  }
  engine::AudioClip knock;
};

TEST_F(CompanionTest, TurnRingShowsOnTheComputersTurnOnly) {
  load();
  controller->setEnabled(false);  // the match state runs one of the two at a time
  struct Case {
    bool opponentsTurn, canShow, goal, shown;
  };
  // The first case meets all three conditions, and each of the others breaks just one: canShow,
  // then goal, then the turn.
  for (const Case c : {Case{true, true, false, true}, Case{true, false, false, false},
                       Case{true, true, true, false}, Case{false, true, false, false}}) {
    GlobalGameManager::playersTurn = !c.opponentsTurn;
    GlobalGameManager::opponentsTurn = c.opponentsTurn;
    GlobalGameManager::goalHappened = c.goal;
    companion->canShowSelectionCircle = c.canShow;
    runner.runFrame();
    EXPECT_EQ(shown(selection), c.shown) << c.opponentsTurn << c.canShow << c.goal;
  }
}

struct HitCase {
  const char* otherTag;
  bool companionOnly;  // only OpponentUnitController on the striker (else only playerColliderManager)
  bool heard;
};

class HitSound : public CompanionTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitSound, KnockOnlyForAPiece) {
  const HitCase c = GetParam();
  load([&](engine::Scene& s) {
    engine::SceneObject& other = addMan(s, kStrikerHome + Vec3{0, 2, 0});
    other.setTag(c.otherTag);
    if (c.companionOnly) {
      companion->unitsBallHit = knock;
    } else {
      // With the companion off, a knock can only come from the collider manager added below.
      companion->setEnabled(false);
      striker->addComponent<playerColliderManager>().unitsBallHit = knock;
    }
  });
  // Drops whatever loading played, so that only sounds from the shot are counted.
  audio().clearPlayed();
  body->setVelocity({0, 10, 0});
  // The other piece stands 2 units up the striker's path. At 10 units a second that is 0.2 s even
  // from centre to centre, so half a second leaves room for the contact.
  runner.runSeconds(0.5);
  int knocks = 0;
  for (const std::string& name : audio().played()) knocks += name == "knock";
  // An exact count, so one contact that knocks twice fails as well.
  EXPECT_EQ(knocks, c.heard ? 1 : 0);
}

// Both components get the same check: a knock for the tag ball and silence for other tags,
// although the striker is sent at the piece in every case.
INSTANTIATE_TEST_SUITE_P(Contacts, HitSound,
                         ::testing::Values(HitCase{"ball", true, true}, HitCase{"Opponent", true, false},
                                           HitCase{"abc", true, false}, HitCase{"ball", false, true},
                                           HitCase{"Opponent", false, false}, HitCase{"Untagged", false, false}));

// No frame runs between the two calls, so the first clip is still playing at the second. The list
// isn't cleared after loading, so the count of one also needs loading to be silent.
TEST_F(CompanionTest, PlaySfxDoesNotRestartAPlayingClip) {
  load();
  companion->PlaySfx(knock);
  companion->PlaySfx(knock);
  EXPECT_EQ(audio().played().size(), 1u);
}

}  // namespace
