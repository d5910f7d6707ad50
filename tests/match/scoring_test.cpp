// Who scores what when a piece drops: the side to play, whatever the colour.
#include <functional>
#include <vector>

#include "frontend/pub_r.h"
#include "match/ball_manager.h"
#include "match/ball_manager2.h"
#include "match/match_fixture.h"
#include "match/pocket_script.h"
#include "match/queen_manager.h"

namespace matchtest {
namespace {

// One row is one drop in a new match, so the points are whole scores counted from zero, not
// differences.
struct ScoringCase {
  const char* piece;
  bool sideTwo;
  int side1Points;
  int side2Points;
  // The expected QueenGeeti: 1 once the queen has dropped and waits for cover, 0 when a man drops
  // with no queen waiting.
  int queenState;
};

// MatchFixture is already a gtest fixture, so only the parameter interface is added to it;
// TestWithParam would bring in a second Test base.
class ScoringTest : public MatchFixture, public ::testing::WithParamInterface<ScoringCase> {};

// The turn is handed over before the shot, because the points go to the side to play at the moment
// of the drop. The piece falls 0.5 s after the release, long before the 5 s settle time could
// resolve the shot as a miss, and the last 0.2 s let the pocket's effects show before the checks.
TEST_P(ScoringTest, PocketedPieceScoresForTheSideToPlay) {
  const ScoringCase& c = GetParam();
  load();
  if (c.sideTwo) giveTurnToSide2();
  shoot(c.sideTwo ? "Opponent" : "Player");
  runSeconds(0.5);
  engine::SceneObject& p = piece(c.piece);
  dropInPocket(p);
  runSeconds(0.2);

  EXPECT_EQ(GlobalGameManager::WhiteGeeti, c.side1Points);
  EXPECT_EQ(GlobalGameManager::opponentGoals, c.side2Points);
  // The queen counts as one pocketed piece just as a man does.
  EXPECT_EQ(GlobalGameManager::TotalPocketedPieces, 1);
  EXPECT_EQ(GlobalGameManager::QueenGeeti, c.queenState);
  EXPECT_TRUE(GlobalGameManager::goalHappened);
  // Out of play: hidden, kinematic, collider off; men lose their "ball" tag, the queen keeps it.
  EXPECT_FALSE(p.getComponent<engine::Renderer>()->shown());
  EXPECT_TRUE(p.getComponent<engine::RigidBody>()->isKinematic);
  EXPECT_FALSE(p.getComponent<engine::Collider>()->enabled());
  EXPECT_EQ(p.tag(), std::string(c.piece) == "Queen" ? "ball" : "abc");
  EXPECT_EQ(bannersShown(), 1);
}

// White pays 10, black 5 and the queen 25 to either side. Each kind appears once per side, so a
// score tied to the colour instead of the turn would fail one of its two rows.
INSTANTIATE_TEST_SUITE_P(EachPieceEachSide, ScoringTest,
                         ::testing::Values(ScoringCase{"WhiteMan-1", false, 10, 0, 0},
                                           ScoringCase{"BlackMan-1", false, 5, 0, 0},
                                           ScoringCase{"Queen", false, 25, 0, 1},
                                           ScoringCase{"WhiteMan-2", true, 0, 10, 0},
                                           ScoringCase{"BlackMan-2", true, 0, 5, 0},
                                           ScoringCase{"Queen", true, 0, 25, 1}));

using ScoreLabelFixture = MatchFixture;

// The score labels follow the scores through what a match goes through: points for either side,
// a language switch, a score going back to an earlier value or below zero, something else
// writing a label, and a restart in the middle of a match.
TEST_F(ScoreLabelFixture, LabelsFollowTheScoresThroughTheMatch) {
  load();
  // An action and the text both labels must show shortly after it.
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* side1;
    const char* side2;
  };
  // The steps share one match and build on each other, so their order matters: the "10" in the
  // language steps is still the white man's from the step before. After "99" is written over the
  // label, "10" must come back although the score itself has not changed.
  const std::vector<Step> steps = {
      {"kick-off", [] {}, "0", "0"},
      {"side 1 pockets a white man",
       [&] {
         shoot("Player");
         runSeconds(0.5);
         dropInPocket(piece("WhiteMan-1"));
       },
       "10", "0"},
      {"Arabic", [] { pubR::language_option = 1; }, "10", "0"},
      {"English again", [] { pubR::language_option = 0; }, "10", "0"},
      {"a label written over", [&] { gm().playerGoalsText->text = "99"; }, "10", "0"},
      {"side 2 below zero", [] { GlobalGameManager::opponentGoals = -25; }, "10", "-25"},
      {"back to earlier values",
       [] {
         // The scores are set directly, with no piece dropped, so the labels have to follow the
         // values themselves and not the pocketing.
         GlobalGameManager::WhiteGeeti = 0;
         GlobalGameManager::opponentGoals = 0;
       },
       "0", "0"},
      {"and up again", [] { GlobalGameManager::WhiteGeeti = 10; }, "10", "0"},
      {"restart with points on the board", [&] { load(); }, "0", "0"},
      {"side 1 pockets a black man in the new match",
       [&] {
         // The black man's 5 shows alone, so nothing of the 10 from before the restart is carried
         // over.
         shoot("Player");
         runSeconds(0.5);
         dropInPocket(piece("BlackMan-1"));
       },
       "5", "0"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // The labels are refreshed by the running frames, so they are read a little after the action.
    runSeconds(0.2);
    EXPECT_EQ(gm().playerGoalsText->text, step.side1);
    EXPECT_EQ(gm().opponentGoalsText->text, step.side2);
  }
}

using PieceFixture = MatchFixture;

// Both pieces drop at the same moment into different pockets, so one clock serves both waits. At
// 7.9 s both are still active, at 8.2 s only the man is, and at 10.2 s neither.
TEST_F(PieceFixture, PocketedPieceIsDeactivatedAfterItsOutOfPlayTime) {
  load();
  shoot("Player");
  engine::SceneObject& man = piece("WhiteMan-3");
  engine::SceneObject& queen = piece("Queen");
  dropInPocket(man, "RightTop");
  dropInPocket(queen, "LeftTop");
  runSeconds(7.9);
  EXPECT_TRUE(man.activeSelf());
  EXPECT_TRUE(queen.activeSelf());
  runSeconds(0.3);
  EXPECT_FALSE(queen.activeSelf());  // queen after 8 s
  EXPECT_TRUE(man.activeSelf());
  runSeconds(2.0);
  EXPECT_FALSE(man.activeSelf());    // men after 10 s
}

// The match is exact, case included: "lefttop" gives -1, as do an unknown and an empty name.
TEST(PocketLight, ChosenByThePocketsName) {
  const std::pair<const char*, int> names[] = {{"LeftTop", 0}, {"RightTop", 1}, {"RightBottom", 2}, {"LeftBottom", 3},
                                               {"lefttop", -1}, {"Centre", -1}, {"", -1}};
  for (const auto& [name, index] : names) EXPECT_EQ(PocketScript::lightIndexForName(name), index) << name;
}

// The light is seen on at 0.1 s and off at 1.6 s, just after its time has run out, and the other
// pocket checked stays dark.
TEST_F(PieceFixture, PocketLightFlashesForOneAndAHalfSeconds) {
  load();
  shoot("Player");
  engine::SceneObject& light = *findAny("PocketLight-RightBottom");
  dropInPocket(piece("BlackMan-4"), "RightBottom");
  runSeconds(0.1);
  EXPECT_TRUE(light.activeSelf());
  EXPECT_FALSE(findAny("PocketLight-LeftTop")->activeSelf());
  runSeconds(1.5);
  EXPECT_FALSE(light.activeSelf());
}

// Exactly 0.5 already gets the light drag of 0.9; only slower pieces get 2.0, which brings them to
// rest sooner. The method is called directly, with no frame between, so the speed it sees is the
// one just set.
TEST_F(PieceFixture, DragFollowsSpeedAroundHalfAUnitPerSecond) {
  load();
  engine::SceneObject& man = piece("WhiteMan-5");
  auto* body = man.getComponent<engine::RigidBody>();
  auto* behaviour = man.getComponent<PieceBehaviour>();
  struct Case {
    float speed;
    float drag;
  };
  for (const Case c : {Case{0.3f, 2.0f}, Case{0.5f, 0.9f}, Case{5.0f, 0.9f}}) {
    body->setVelocity({c.speed, 0, 0});
    behaviour->manageBallFriction();
    EXPECT_FLOAT_EQ(body->drag, c.drag) << "speed " << c.speed;
  }
}

// One frame is enough to bring a lifted piece back to z = -0.5, the height at which the pieces
// lie.
TEST_F(PieceFixture, PiecesAreHeldOnTheBoardPlane) {
  load();
  engine::SceneObject& man = piece("BlackMan-6");
  man.setPosition({man.position().x, man.position().y, 3.0f});
  runner.runFrame();
  EXPECT_FLOAT_EQ(man.position().z, -0.5f);
}

TEST_F(PieceFixture, SecondKindOfTriggerTakesThePieceOutWithoutPoints) {
  // Set before load(), which builds the scene, so that the extra trigger is there when the match
  // starts.
  extraBuild = [](engine::Scene& s) {
    engine::SceneObject& t = s.createObject("OtherTrigger");
    t.setTag("opponentGoalTrigger");
    t.setPosition({0, -2.0f, 0});
    auto& c = t.addComponent<engine::CircleCollider>();
    c.radius = 0.2f;
    c.isTrigger = true;
  };
  load();
  shoot("Player");
  // A queen waiting for cover is set up by hand; still reading 1 below shows that a man lost this
  // way does not cover her.
  GlobalGameManager::QueenGeeti = 1;
  engine::SceneObject& man = piece("WhiteMan-6");
  man.setPosition({0, -2.0f, -0.5f});
  runSeconds(0.2);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 0);
  EXPECT_EQ(GlobalGameManager::TotalPocketedPieces, 0);
  EXPECT_EQ(GlobalGameManager::QueenGeeti, 1);
  EXPECT_TRUE(GlobalGameManager::goalHappened);
  EXPECT_FALSE(man.getComponent<engine::Renderer>()->shown());
  // Unlike in a pocket, the collider stays on; the man is only hidden and given the tag "abc".
  EXPECT_TRUE(man.getComponent<engine::Collider>()->enabled());
  EXPECT_EQ(man.tag(), "abc");
}

TEST_F(PieceFixture, ManPocketedBeforeTheFirstTurnNameScoresNothing) {
  // "Player" (capital P) is the turn name before the first turn begins: white men then credit
  // nobody and start no sequence, black men credit side 2.
  load(false);
  // Set after the load, so that loading cannot replace the name before the men drop.
  GlobalGameManager::whosTurn = "Player";
  dropInPocket(piece("WhiteMan-7"));
  dropInPocket(piece("BlackMan-7"), "RightTop");
  runSeconds(0.1);
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 0);
  EXPECT_EQ(GlobalGameManager::opponentGoals, 5);
  // Both men are counted as pocketed, although the white one brought no points to either side.
  EXPECT_EQ(GlobalGameManager::TotalPocketedPieces, 2);
}

}  // namespace
}  // namespace matchtest
