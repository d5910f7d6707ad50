// The pocket's catch: a man drops when its centre stays over the hole long enough to fall or
// runs into the rails deep in the hole; a fast man that only grazes the hole's jaw rattles out
// and plays on. First the rule on its own, then men sent at a pocket of the real board.
#include "match/match_fixture.h"

#include <cmath>

#include "frontend/tags.h"
#include "match/pocket_script.h"

namespace matchtest {
namespace {

struct CatchCase {
  const char* what;
  engine::Vec2 offset;    // centre from the hole's centre, the corner lying towards (-1, -1)
  engine::Vec2 velocity;
  bool drops;
};

TEST(PocketCatchRule, DropsWhatStaysOverTheHoleOrMeetsTheRailsDeepInIt) {
  const float d = 1 / std::sqrt(2.0f);  // along the diagonal
  const CatchCase cases[] = {
      {"at rest over the centre", {0, 0}, {0, 0}, true},
      {"slow, just over the rim", {0.55f, 0.1f}, {-1, 0}, true},
      {"full force straight at the centre", {0.41f, 0.41f}, {-81 * d, -81 * d}, true},
      {"full force just off the centre line", {0.5f, 0.35f}, {-81 * d, -81 * d}, true},
      {"slow across the hole, away from the rails", {0.35f + 0.2f, 0.35f - 0.2f}, {-5 * d, 5 * d}, true},
      {"fast across the hole, away from the rails", {0.35f + 0.2f, 0.35f - 0.2f}, {-60 * d, 60 * d}, false},
      {"fast along the near edge", {0.57f, 0.0f}, {0, 70}, false},
      {"only the rim crosses", {0.6f, 0.0f}, {0, -2}, false},
  };
  for (const CatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PocketScript::catches(c.offset, c.velocity, {-1, -1}, 0.185f), c.drops);
  }
}

class PocketCatchTest : public MatchFixture {
 protected:
  // Sends a lone man 4 units out along the pocket's diagonal at `speed`; true if it dropped.
  bool sendAtPocket(engine::SceneObject& man, engine::Vec3 pocket, float speed) {
    const engine::Vec3 inward = engine::normalized(engine::Vec3{1, 1, 0});
    const engine::Vec3 start = pocket + inward * 4.0f;
    man.setPosition({start.x, start.y, -0.5f});
    man.getComponent<engine::RigidBody>()->setVelocity({0, 0, 0});
    runner.runFrame();
    man.getComponent<engine::RigidBody>()->setVelocity(-inward * speed);
    runner.runFrames(120);
    return !man.getComponent<engine::Renderer>()->shown();
  }
};

TEST_F(PocketCatchTest, StraightManDropsAtEverySpeedAndAFastGrazeRattlesOut) {
  const float speeds[] = {16, 30, 50, 70, 81};  // 0.6 to 3.1 m/s
  for (const float speed : speeds) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    load();
    for (engine::SceneObject* p : gm().geetiyan) p->setActive(false);
    engine::SceneObject& man = piece("WhiteMan-1");
    man.setActive(true);
    EXPECT_TRUE(sendAtPocket(man, findAny("LeftBottom")->position(), speed));
    EXPECT_EQ(GlobalGameManager::TotalPocketedPieces, 1);
  }
  // Past the hole's jaw, only just over it: the slow man falls in, the fast one plays on.
  for (const float speed : {20.0f, 81.0f}) {
    SCOPED_TRACE("grazing at " + std::to_string(speed));
    load();
    for (engine::SceneObject* p : gm().geetiyan) p->setActive(false);
    engine::SceneObject& man = piece("WhiteMan-1");
    man.setActive(true);
    // Along the bottom rail towards the side rail, its centre passing 0.5 off the hole's centre:
    // it meets the side rail at the hole's jaw.
    const engine::Vec3 start = findAny("LeftBottom")->position() + engine::Vec3{4, 0.5f, 0};
    man.setPosition({start.x, start.y, -0.5f});
    runner.runFrame();
    man.getComponent<engine::RigidBody>()->setVelocity({-speed, 0, 0});
    runner.runFrames(120);
    const bool dropped = !man.getComponent<engine::Renderer>()->shown();
    EXPECT_EQ(dropped, speed < 50) << "the pocket's light and points follow the catch";
    EXPECT_EQ(GlobalGameManager::TotalPocketedPieces, dropped ? 1 : 0);
  }
}

// A man sent at a pocket from 5 units out, its aim turned off the pocket's centre line: within
// 5 degrees it drops at every speed up to 3 m/s, however fast, on either side of the line and at
// every corner; well past the hole's geometric limit (about 6.7 degrees) a fast one rattles out.
// The fast men within 5 degrees strike both rails behind the hole within the physics step that
// reports their entry, so the catch must judge the way they came in.
TEST_F(PocketCatchTest, AimedWithinFiveDegreesDropsAtEverySpeedAtEveryCorner) {
  constexpr float kUnitsPerMetre = 1 / 0.0383f;
  struct Corner {
    const char* pocket;
    engine::Vec2 inward;  // from the hole towards the board's middle
  };
  const Corner corners[] = {{"LeftBottom", {1, 1}}, {"RightBottom", {-1, 1}}, {"RightTop", {-1, -1}},
                            {"LeftTop", {1, -1}}};
  struct Shot {
    float degrees;
    float metresPerSecond;
    bool drops;
  };
  std::vector<Shot> shots;
  for (float degrees : {0.0f, 2.5f, 4.0f, 5.0f, -4.0f, -5.0f})
    for (float mps : {1.0f, 1.5f, 2.0f, 2.5f, 2.75f, 3.0f}) shots.push_back({degrees, mps, true});
  for (float degrees : {10.0f, -10.0f})
    for (float mps : {2.0f, 2.5f, 3.0f}) shots.push_back({degrees, mps, false});
  load();
  for (const Corner& corner : corners) {
    const engine::Vec3 hole = findAny(corner.pocket)->position();
    const engine::Vec3 inward = engine::normalized(engine::Vec3{corner.inward.x, corner.inward.y, 0});
    const engine::Vec3 side{-inward.y, inward.x, 0};
    for (const Shot& shot : shots) {
      SCOPED_TRACE(std::string(corner.pocket) + ", " + std::to_string(shot.degrees) + " deg at " +
                   std::to_string(shot.metresPerSecond) + " m/s");
      for (engine::SceneObject* p : gm().geetiyan) p->setActive(false);
      GlobalGameManager::goalHappened = false;
      engine::SceneObject& man = piece("BlackMan-3");
      man.setActive(true);
      man.setTag(tag::kBall);
      man.getComponent<engine::Renderer>()->setShown(true);
      man.getComponent<engine::Collider>()->setEnabled(true);
      auto* body = man.getComponent<engine::RigidBody>();
      body->setIsKinematic(false);
      const engine::Vec3 start = hole + inward * 5.0f;
      man.setPosition({start.x, start.y, -0.5f});
      body->setVelocity({0, 0, 0});
      runner.runFrame();
      const float e = shot.degrees * engine::kDegToRad;
      body->setVelocity((-inward * std::cos(e) + side * std::sin(e)) * (shot.metresPerSecond * kUnitsPerMetre));
      runner.runFrames(60);
      const bool dropped = !man.getComponent<engine::Renderer>()->shown();
      EXPECT_EQ(dropped, shot.drops);
      // The pocketing's banner and its wait play out before the next man goes.
      runSeconds(7);
    }
  }
}

}  // namespace
}  // namespace matchtest
