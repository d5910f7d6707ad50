// Whose turn it is, on the real match scene with its front end: the banner at each turn's start,
// the side to play lit and the other dimmed, the shot clock's red last seconds with their ticks,
// and what the clock passing a turn says; for both sides, one player and two, both languages.
#include "scenes/turn_banner.h"

#include <string>

#include "frontend/pub_r.h"
#include "play/autoplay.h"
#include "match/match_fixture.h"
#include "scenes/front_end_scenes.h"
#include "scenes/game_art.h"
#include "scenes/scene_registry.h"

namespace matchtest {
namespace {

using Kind = TurnBanner::Kind;

class TurnBannerTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    extraBuild = [](engine::Scene& s) { scenes::addMatchFrontEnd(s); };
    // Past the first match, whose hints hold the first turn's clock until the player touches.
    runtime.prefs().setInt("FinishedAMatch", 1);
  }
  void TearDown() override {
    pubR::language_option = 0;
    MatchFixture::TearDown();
  }
  TurnBanner& turns() { return *findAny("TurnBanner")->getComponent<TurnBanner>(); }
  bool active(const char* name) { return findAny(name)->activeSelf(); }
  bool red(int side) {
    const char* fill = side == 1 ? "P1TimeBarFill" : "P2TimeBarFill";
    return findAny(fill)->getComponent<engine::Renderer>()->texture == scenes::gameArt().barFillWarning;
  }
  std::string caption() { return findAny("TurnBannerCaption")->getComponent<engine::TextLabel>()->text; }
  bool timeUpShown() {
    auto* label = findAny("TurnBannerTimeUp")->getComponent<engine::TextLabel>();
    return label->shown() && !label->text.empty();
  }
  // Seconds left on the clock of the side to play.
  float clockLeft() {
    const bool one = GlobalGameManager::playersTurn;
    return (one ? gm().p1TimeBarCurrentScale : gm().p2TimeBarCurrentScale) * (one ? gm().p1ShootTime : gm().p2ShootTime);
  }
  // The side to play is lit and the other dimmed.
  void expectLit(int side) {
    EXPECT_EQ(active("Player1PanelLight"), side == 1);
    EXPECT_EQ(active("Player2PanelLight"), side == 2);
    EXPECT_EQ(active("Player1PanelDim"), side != 1);
    EXPECT_EQ(active("Player2PanelDim"), side != 2);
  }
  // Runs the clock of the side to play down: its last seconds red, one tick each, then the turn
  // passes. Returns with the next turn just begun.
  void runClockOut(int side) {
    SCOPED_TRACE("side " + std::to_string(side) + "'s clock");
    const int ticks = turns().ticksPlayed();
    const int tickSounds = countPlayed("menu/tap");
    runSeconds(clockLeft() - 5.3);
    EXPECT_FALSE(red(side)) << "not red before its last 5 s";
    EXPECT_EQ(turns().ticksPlayed(), ticks);
    runSeconds(0.5);
    EXPECT_TRUE(red(side));
    EXPECT_FALSE(red(3 - side)) << "only the running clock";
    EXPECT_EQ(turns().ticksPlayed(), ticks + 1);
    ASSERT_TRUE(runUntil([side] { return GlobalGameManager::playersTurn == (side == 2); }, 6.0));
    runner.runFrame();
    EXPECT_EQ(turns().ticksPlayed(), ticks + 5) << "one tick at each of 5, 4, 3, 2, 1";
    EXPECT_EQ(countPlayed("menu/tap"), tickSounds + 5);
    EXPECT_FALSE(red(side)) << "the passed clock is full and no longer red";
  }
};

struct Case {
  const char* name;
  int gameMode;
  int language;
  const char* side1Turn;
  const char* side2Turn;
  const char* timeUp;
  Kind side1Kind, side2Kind;
};

TEST_F(TurnBannerTest, EachTurnIsNamedTheSideLitAndTheClockRedInItsLastSeconds) {
  const Case cases[] = {
      {"one player", 0, 0, "YOUR TURN", "COMPUTER'S TURN", "TIME'S UP! THE TURN PASSES", Kind::YourTurn,
       Kind::ComputersTurn},
      {"one player, Arabic", 0, 1, "دورك", "دور الكمبيوتر", "انتهى الوقت! ينتقل الدور", Kind::YourTurn,
       Kind::ComputersTurn},
      {"two players", 1, 0, "PLAYER 1'S TURN", "PLAYER 2'S TURN", "TIME'S UP! THE TURN PASSES", Kind::Player1sTurn,
       Kind::Player2sTurn},
      {"two players, Arabic", 1, 1, "دور اللاعب ١", "دور اللاعب ٢", "انتهى الوقت! ينتقل الدور", Kind::Player1sTurn,
       Kind::Player2sTurn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime.prefs().setInt("GameMode", c.gameMode);
    pubR::language_option = c.language;
    load();  // 1.6 s into side 1's first turn
    EXPECT_TRUE(turns().bannerVisible());
    EXPECT_EQ(turns().shownKind(), c.side1Kind);
    EXPECT_EQ(caption(), c.side1Turn);
    EXPECT_FALSE(timeUpShown()) << "the first turn is nobody's lost one";
    expectLit(1);
    runSeconds(0.5);
    EXPECT_FALSE(turns().bannerVisible()) << "the banner goes after a couple of seconds";

    runClockOut(1);
    EXPECT_TRUE(turns().bannerVisible());
    EXPECT_EQ(turns().shownKind(), c.side2Kind);
    EXPECT_TRUE(turns().shownTimeUp());
    EXPECT_EQ(caption(), c.side2Turn);
    EXPECT_TRUE(timeUpShown());
    EXPECT_EQ(findAny("TurnBannerTimeUp")->getComponent<engine::TextLabel>()->text, c.timeUp);
    expectLit(2);
    // Side 2's banner stands in the other half of the board, away from side 2's own baseline.
    EXPECT_LT(findAny("TurnBannerStrip")->position().y, 1.195f);

    runClockOut(2);
    EXPECT_EQ(turns().shownKind(), c.side1Kind);
    EXPECT_TRUE(turns().shownTimeUp());
    EXPECT_GT(findAny("TurnBannerStrip")->position().y, 1.195f);
    expectLit(1);
  }
}

TEST_F(TurnBannerTest, ATurnAShotLedToIsAnnouncedWithoutTheClocksWords) {
  load();
  shoot("Player");
  // While the shot rolls and settles the shooter stays lit and no clock runs red.
  runSeconds(11.0);
  EXPECT_EQ(turns().shownKind(), Kind::YourTurn);
  expectLit(1);
  EXPECT_FALSE(red(1));
  EXPECT_FALSE(red(2));
  ASSERT_TRUE(runUntil([] { return GlobalGameManager::opponentsTurn; }, 2.0));
  runner.runFrame();
  EXPECT_EQ(turns().shownKind(), Kind::ComputersTurn);
  EXPECT_FALSE(turns().shownTimeUp());
  EXPECT_FALSE(timeUpShown());
  expectLit(2);
  // A pocketing keeps the turn: side 2 goes on, and its next turn is announced again.
  shoot("Opponent");
  runSeconds(1.0);
  dropInPocket(piece("BlackMan-3"));
  ASSERT_TRUE(runUntil([] { return !GlobalGameManager::goalHappened; }, 8.0));
  runner.runFrame();
  EXPECT_TRUE(turns().bannerVisible());
  EXPECT_EQ(turns().shownKind(), Kind::ComputersTurn);
  EXPECT_FALSE(turns().shownTimeUp());
}

TEST_F(TurnBannerTest, OnceTheMatchIsOverPauseGoesAndNeitherSideIsDimmed) {
  load();
  GlobalGameManager::gameIsFinished = true;
  gm().manageGameFinishState();
  runner.runFrame();
  EXPECT_FALSE(active("PauseBtn"));
  EXPECT_FALSE(active("Player1PanelDim"));
  EXPECT_FALSE(active("Player2PanelDim"));
  EXPECT_FALSE(red(1));
  EXPECT_FALSE(red(2));
}

}  // namespace
}  // namespace matchtest

namespace {

// What a match played by autoplay has come to after `seconds`: the points, the pieces pocketed and
// where every piece and the striker stand.
struct PlayedMatch {
  int side1 = 0, side2 = 0, pocketed = 0;
  int shots = 0;
  std::vector<engine::Vec3> positions;
};

PlayedMatch playAutoplay(bool withBanner, double seconds) {
  engine::Random::global().reseed(7);
  engine::Runtime runtime;
  engine::HeadlessRunner runner{runtime};
  runtime.prefs().setInt("FinishedAMatch", 1);
  scenes::registerAllScenes(runtime.scenes());
  EXPECT_TRUE(runtime.scenes().loadNow("Game-c#"));
  engine::Scene& scene = *runtime.scenes().activeScene();
  if (!withBanner) {
    // The same match with the banner, its lights and its clock faces gone.
    for (const char* name : {"TurnBanner", "TurnBannerStrip", "Player1PanelLight", "Player2PanelLight",
                             "Player1PanelDim", "Player2PanelDim"})
      scene.findByNameIncludingInactive(name)->setActive(false);
  }
  EXPECT_TRUE(Autoplay::ensureIn(runtime));
  const int shotsBefore = GlobalGameManager::shotsTaken;
  runner.runFrames(static_cast<int>(seconds * 60));
  PlayedMatch played{GlobalGameManager::WhiteGeeti, GlobalGameManager::opponentGoals,
                     GlobalGameManager::TotalPocketedPieces, GlobalGameManager::shotsTaken - shotsBefore, {}};
  auto* gm = scene.findWithTag("GameController")->getComponent<GlobalGameManager>();
  for (engine::SceneObject* piece : gm->geetiyan) played.positions.push_back(piece->position());
  played.positions.push_back(gm->Striker->position());
  return played;
}

// The banner watches and draws: with it or without, the same seed plays the same match, shot for
// shot (the autoplay lines of whole matches are compared against the game before it in the note).
TEST(TurnBannerTiming, AMatchPlaysTheSameWithTheBannerAsWithout) {
  const PlayedMatch with = playAutoplay(true, 75);
  const PlayedMatch without = playAutoplay(false, 75);
  EXPECT_GE(with.shots, 4) << "the stretch played holds several shots of both sides";
  EXPECT_EQ(with.shots, without.shots);
  EXPECT_EQ(with.side1, without.side1);
  EXPECT_EQ(with.side2, without.side2);
  EXPECT_EQ(with.pocketed, without.pocketed);
  ASSERT_EQ(with.positions.size(), without.positions.size());
  for (size_t i = 0; i < with.positions.size(); ++i) EXPECT_EQ(with.positions[i], without.positions[i]) << i;
}

}  // namespace
