// The international rules on the match scene: own men keep the turn, the opponent's pass it,
// the pocket takes the striker (a foul, paid with a pocketed man), a man off the board comes back,
// and whole games end with every board's points equal to the men the scene still had plus the
// queen's.
#include "match/classic_referee.h"
#include "match/match_fixture.h"
#include "play/autoplay.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"

namespace matchtest {
namespace {

class ClassicMatch : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    GlobalGameManager::ruleSetOverride = RuleSet::Classic;
  }
  void TearDown() override {
    GlobalGameManager::ruleSetOverride.reset();
    MatchFixture::TearDown();
  }
  // Side 1 shoots; `during` happens a second in; the stroke is judged once it has settled.
  void strokeOfSide1(const std::function<void()>& during) {
    shoot("Player");
    runSeconds(1.0);
    during();
    ASSERT_TRUE(runUntil([] { return !GlobalGameManager::shootHappened; }, 12.0)) << "the next turn begins";
  }
  bool inPlay(engine::SceneObject& o) {
    return o.activeInHierarchy() && o.getComponent<engine::Renderer>()->shown() &&
           !o.getComponent<engine::RigidBody>()->isKinematic && o.getComponent<engine::Collider>()->enabled();
  }
};

TEST_F(ClassicMatch, OwnMenKeepTheTurnTheOpponentsPassIt) {
  load();
  ASSERT_EQ(GlobalGameManager::ruleSet, RuleSet::Classic);
  EXPECT_FALSE(gm().timeText->shown()) << "no match clock";
  strokeOfSide1([&] { dropInPocket(piece("WhiteMan-1")); });
  EXPECT_EQ(ClassicReferee::game.whiteOff, 1);
  EXPECT_EQ(GlobalGameManager::round, 1) << "side 1 broke and plays white: its man keeps the turn";
  EXPECT_EQ(GlobalGameManager::WhiteGeeti, 0) << "points come with the board's end";

  strokeOfSide1([&] { dropInPocket(piece("BlackMan-1"), "RightTop"); });
  EXPECT_EQ(ClassicReferee::game.blackOff, 1) << "the opponent's man stays pocketed for the opponent";
  EXPECT_EQ(GlobalGameManager::round, 2);
  EXPECT_FALSE(inPlay(piece("BlackMan-1")));
}

TEST_F(ClassicMatch, ThePocketTakesTheStrikerAndAPocketedManPaysForIt) {
  load();
  strokeOfSide1([&] {
    dropInPocket(piece("WhiteMan-1"));
    dropInPocket(piece("WhiteMan-2"), "RightTop");
  });
  ASSERT_EQ(ClassicReferee::game.whiteOff, 2);
  strokeOfSide1([&] {
    dropInPocket(striker(), "LeftTop");
    runSeconds(0.1);
    EXPECT_FALSE(striker().getComponent<engine::Renderer>()->shown()) << "the striker dropped";
  });
  EXPECT_EQ(ClassicReferee::lastStroke.foul, ClassicFoul::StrikerPocketed);
  EXPECT_EQ(ClassicReferee::game.whiteOff, 1) << "one pocketed man goes back as the penalty";
  const int whitesInPlay = static_cast<int>(std::count_if(gm().geetiyan.begin(), gm().geetiyan.end(), [&](engine::SceneObject* p) {
    return p->getComponent<PieceBehaviour>()->rules().kind == PieceKind::WhiteMan && inPlay(*p);
  }));
  EXPECT_EQ(whitesInPlay, 8);
  EXPECT_EQ(GlobalGameManager::round, 2) << "a foul ends the turn";
  EXPECT_TRUE(striker().getComponent<engine::Renderer>()->shown()) << "back for the next turn";
  EXPECT_TRUE(striker().getComponent<engine::Collider>()->enabled());
  EXPECT_EQ(countLog("Classic: FOUL"), 1);
}

TEST_F(ClassicMatch, AManOffTheBoardComesBackToTheCentreWithADue) {
  load();
  engine::SceneObject& man = piece("BlackMan-4");
  strokeOfSide1([&] { man.setPosition({14, 1.2f, -0.5f}); });
  EXPECT_EQ(ClassicReferee::lastStroke.foul, ClassicFoul::ManLeftBoard);
  EXPECT_TRUE(inPlay(man));
  EXPECT_LT(std::hypot(man.position().x, man.position().y - 1.195f), 3.0f) << "in the centre circle";
  EXPECT_EQ(ClassicReferee::game.side1Dues, 1) << "nothing pocketed yet: a due is owed";
  EXPECT_EQ(GlobalGameManager::round, 2);
}

TEST_F(ClassicMatch, TwoPlayersOnOneDevicePlayTheirColours) {
  runtime.prefs().setInt(profile::kGameMode, 1);
  load();
  ASSERT_EQ(GlobalGameManager::gameMode, 1);
  // Side 1 pockets only black, player 2's colour: the turn passes to player 2.
  strokeOfSide1([&] { dropInPocket(piece("BlackMan-2")); });
  ASSERT_EQ(GlobalGameManager::round, 2);
  EXPECT_EQ(ClassicReferee::game.blackOff, 1);
  // Player 2's own black man keeps its turn; a white one alone hands it back.
  shoot("Player_2");
  runSeconds(1.0);
  dropInPocket(piece("BlackMan-3"), "RightTop");
  ASSERT_TRUE(runUntil([] { return !GlobalGameManager::shootHappened; }, 12.0));
  EXPECT_EQ(GlobalGameManager::round, 2);
  EXPECT_EQ(ClassicReferee::game.blackOff, 2);
  shoot("Player_2");
  runSeconds(1.0);
  dropInPocket(piece("WhiteMan-3"), "RightTop");
  ASSERT_TRUE(runUntil([] { return !GlobalGameManager::shootHappened; }, 12.0));
  EXPECT_EQ(GlobalGameManager::round, 1);
  EXPECT_EQ(ClassicReferee::game.whiteOff, 1) << "stays pocketed, for side 1";
}

TEST_F(ClassicMatch, AQueenHeldWhenTheShotClockEndsTheTurnGoesBack) {
  load();
  // The queen before any own man: held, and the turn goes on.
  strokeOfSide1([&] { dropInPocket(piece("Queen")); });
  ASSERT_EQ(ClassicReferee::game.queen, QueenStatus::Held);
  ASSERT_EQ(GlobalGameManager::round, 1);
  // Side 1 lets its shot clock run out.
  ASSERT_TRUE(runUntil([] { return GlobalGameManager::round == 2; }, 40.0));
  EXPECT_EQ(ClassicReferee::game.queen, QueenStatus::OnBoard);
  EXPECT_TRUE(inPlay(piece("Queen")));
}

TEST_F(ClassicMatch, APointsMatchIsUntouched) {
  GlobalGameManager::ruleSetOverride = RuleSet::Points;
  load();
  ASSERT_EQ(GlobalGameManager::ruleSet, RuleSet::Points);
  shoot("Player");
  runSeconds(1.0);
  dropInPocket(striker(), "LeftTop");
  runSeconds(0.2);
  EXPECT_TRUE(striker().getComponent<engine::Renderer>()->shown()) << "in Points the striker plays on";
}

// Whole games, headless, both sides planning: each ends on its boards, and every board's points
// are the loser's men the scene still had in play plus the queen's 3.
TEST(ClassicGames, EndWithEveryBoardScoredByTheMenLeft) {
  Autoplay::Options options;
  options.rules = RuleSet::Classic;
  options.sideOneLevel = OpponentLevel::Medium;
  options.sideTwoLevel = OpponentLevel::Medium;
  for (uint64_t seed : {1u, 2u}) {
    const Autoplay::MatchResult r = Autoplay::playMatch(scenes::registerAllScenes, seed, options);
    SCOPED_TRACE(Autoplay::describe(r, 1));
    EXPECT_EQ(r.endedBy, "boards");
    EXPECT_TRUE(r.firstProblem.empty());
    ASSERT_EQ(ClassicReferee::menOnBoardAtEnd.size(), r.boards.size());
    int side1 = 0, side2 = 0;
    for (size_t i = 0; i < r.boards.size(); ++i) {
      const BoardResult& b = r.boards[i];
      EXPECT_EQ(b.points, ClassicReferee::menOnBoardAtEnd[i] + (b.queenBonus ? ClassicRules::kQueenPoints : 0))
          << "board " << i + 1;
      (b.winner == MatchSide::One ? side1 : side2) += b.points;
    }
    EXPECT_EQ(side1, r.sideOneScore);
    EXPECT_EQ(side2, r.sideTwoScore);
    EXPECT_TRUE(r.sideOneScore >= ClassicRules::kGamePoints || r.sideTwoScore >= ClassicRules::kGamePoints ||
                r.boards.size() >= static_cast<size_t>(ClassicRules::kBoards));
  }
}

}  // namespace
}  // namespace matchtest
