// What the match scene must hold for the rules and the play components to find it.
#include <set>

#include "frontend/pub_r.h"
#include "match/ball_manager.h"
#include "match/ball_manager2.h"
#include "match/match_fixture.h"
#include "match/pocket_script.h"
#include "match/queen_manager.h"

namespace matchtest {
namespace {

using GameSceneTest = MatchFixture;

TEST_F(GameSceneTest, TaggedObjectsThePlayComponentsLookUp) {
  load(false);
  for (const char* tag : {"GameController", "opponentAI", "PlayerBasketCenter", "mouseHelperBegin",
                          "mouseHelperEnd", "helperArrow", "shootCircle", "Opponent", "ball"}) {
    EXPECT_NE(scene().findWithTag(tag), nullptr) << tag;
  }
  // Exact counts: a fifth object with either tag fails as surely as a missing one.
  EXPECT_EQ(scene().findAllWithTag("gatePost").size(), 4u);
  EXPECT_EQ(scene().findAllWithTag("playerGoalTrigger").size(), 4u);
  for (const char* name : {"LeftTop", "RightTop", "RightBottom", "LeftBottom"}) {
    engine::SceneObject* pocket = findAny(name);
    // Asserted because the checks below dereference the pocket.
    ASSERT_NE(pocket, nullptr) << name;
    EXPECT_EQ(pocket->tag(), "playerGoalTrigger");
    EXPECT_TRUE(pocket->getComponent<engine::CircleCollider>()->isTrigger);
    EXPECT_EQ(pocket->getComponent<PocketScript>()->lights.size(), 4u);
  }
  for (const char* name : {"RestartBtn", "MenuBtn", "ContinueTournamentBtn", "PauseBtn", "ShootButton"})
    EXPECT_NE(findAny(name), nullptr) << name;
}

TEST_F(GameSceneTest, RackOfNineWhiteNineBlackAndTheQueenOnTheSpot) {
  load(false);
  int whites = 0, blacks = 0, queens = 0;
  const std::vector<engine::SceneObject*>& pieces = gm().geetiyan;
  // Nine white, nine black and the queen.
  ASSERT_EQ(pieces.size(), 19u);
  for (size_t i = 0; i < pieces.size(); ++i) {
    engine::SceneObject* p = pieces[i];
    // All pieces share the tag "ball", so the manager component is what tells a white man, a black
    // man and the queen apart.
    whites += p->getComponent<BallManager>() ? 1 : 0;
    blacks += p->getComponent<BallManager2>() ? 1 : 0;
    queens += p->getComponent<QueenManager>() ? 1 : 0;
    EXPECT_EQ(p->tag(), "ball");
    EXPECT_NEAR(p->getComponent<engine::CircleCollider>()->worldRadius(), 0.415f, 1e-4);
    // Starting at i + 1 visits each pair once. The least distance, 0.83, is two radii of 0.415, so
    // pieces may touch but not overlap at the start.
    for (size_t j = i + 1; j < pieces.size(); ++j)
      EXPECT_GE(engine::distance(p->position(), pieces[j]->position()), 0.83f) << p->name() << " " << pieces[j]->name();
  }
  EXPECT_EQ(whites, 9);
  EXPECT_EQ(blacks, 9);
  EXPECT_EQ(queens, 1);
  // Exact equality: the queen has to start on the marker itself, not merely near it.
  EXPECT_EQ(gm().Queen->position(), gm().QueenPos->position());
  EXPECT_NEAR(gm().QueenPos->position().y, 1.195f, 1e-5);
}

TEST_F(GameSceneTest, StrikerAndEditorArrays) {
  load(false);
  engine::SceneObject& s = striker();
  EXPECT_EQ(s.tag(), "Player");
  EXPECT_NEAR(s.getComponent<engine::CircleCollider>()->worldRadius(), 0.54f, 1e-4);
  // The radius above is half this scale, 1.08 / 2 = 0.54, so resizing the striker changes both
  // numbers.
  EXPECT_FLOAT_EQ(s.localScale().x, 1.08f);
  EXPECT_TRUE(s.getComponent<engine::RigidBody>()->bullet);
  // One striker serves both sides, so it carries the player's controller and the opponent's
  // together.
  EXPECT_NE(s.getComponent<playerController>(), nullptr);
  EXPECT_NE(s.getComponent<OpponentUnitController>(), nullptr);
  EXPECT_EQ(gm().CarromBgs.size(), 9u);
  EXPECT_EQ(gm().Opponents.size(), 11u);
  EXPECT_GE(gm().arab_text.size(), 3u);
  // The two lists must stay the same length, one Arabic entry for each English one.
  EXPECT_EQ(gm().eng_text.size(), gm().arab_text.size());
  EXPECT_EQ(gm().statusModes.size(), 5u);
  EXPECT_EQ(gm().statusModes_arab.size(), 5u);
  // A set drops duplicates, so a size of 5 proves that the five status pictures all differ.
  EXPECT_EQ(std::set<engine::TextureId>(gm().statusModes.begin(), gm().statusModes.end()).size(), 5u);
  EXPECT_FALSE(gm().goalPlane->activeSelf());
  EXPECT_FALSE(gm().gameStatusPlane->activeSelf());
  EXPECT_FALSE(gm().crowdChants.empty());
  EXPECT_FALSE(gm().goalSfx.empty());
  EXPECT_FALSE(gm().goalHappenedSfx.empty());
  EXPECT_FLOAT_EQ(gm().p1TimeBarInitScale, 1.0f);
  EXPECT_FLOAT_EQ(gm().p2TimeBarInitScale, 1.0f);
}

TEST_F(GameSceneTest, ReloadPaintsNothingAgain) {
  load(false);
  // Counted after the first load, so textures added by earlier tests do not matter; the second
  // load must find all of its own already there.
  const size_t textures = engine::TextureLibrary::global().size();
  load(false);
  EXPECT_EQ(engine::TextureLibrary::global().size(), textures);
}

TEST_F(GameSceneTest, ResultCaptionFollowsThePicture) {
  load();
  // Ten for side 1 is what makes manageGameFinishState choose the winning picture. The caption is
  // read only after a frame has run, because it follows the picture during the update.
  GlobalGameManager::WhiteGeeti = 10;
  gm().manageGameFinishState();
  runner.runFrame();
  EXPECT_EQ(findAny("StatusTexture-CaptionHolder")->getComponent<engine::TextLabel>()->text, "YOU WIN!");
  // The Arabic picture shows (and follows) once the language is Arabic.
  pubR::language_option = 1;
  runner.runFrame();
  // The language is a static shared with other tests, so it is put back at once. No frame runs
  // before the check, so the Arabic caption is still there to read.
  pubR::language_option = 0;
  EXPECT_EQ(findAny("StatusTexture_arab-CaptionHolder")->getComponent<engine::TextLabel>()->text, "فزت!");
}

}  // namespace
}  // namespace matchtest
