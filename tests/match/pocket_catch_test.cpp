// The pocket's catch: a man drops when its centre stays over the hole long enough to fall or
// runs into the rails deep in the hole; a fast man that only grazes the hole's jaw rattles out
// and plays on. First the rule on its own, then men sent at a pocket of the real board.
#include "match/match_fixture.h"

#include <cmath>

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

}  // namespace
}  // namespace matchtest
