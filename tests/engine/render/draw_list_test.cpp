// The draw list of a scene: back to front, and an item stays the same from frame to frame while
// its object does, whatever comes and goes around it (the drawing backends keep what did not
// change by comparing items).
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

TEST(DrawListTest, ItemsKeepTheirOrderAndStayTheSameWhenOtherObjectsComeAndGo) {
  Runtime runtime;
  SceneObject* banner = nullptr;
  runtime.scenes().registerScene("Stage", [&](Scene& s) {
    // Made in this order; the board lies farther back than the rest, which share one depth.
    SceneObject& board = s.createObject("Board");
    board.setLocalPosition({0, 0, 5});
    board.addComponent<Renderer>().color = Color::rgb(0, 0, 255);
    banner = &s.createObject("Banner");
    banner->addComponent<Renderer>().color = Color::rgb(255, 0, 0);
    banner->addComponent<TextLabel>().text = "Pocketed";
    SceneObject& clock = s.createObject("Clock");
    clock.setLocalPosition({4, 3, 0});
    clock.addComponent<Renderer>().color = Color::rgb(0, 255, 0);
    clock.addComponent<TextLabel>().text = "2:59";
  });
  ASSERT_TRUE(runtime.scenes().loadNow("Stage"));
  DrawList shown, hidden, again;
  runtime.collectDrawList(shown);
  ASSERT_EQ(shown.items.size(), 5u);
  // The board first (farthest), then by creation order, each object's items as it lists them.
  EXPECT_EQ(shown.items[0].color, Color::rgb(0, 0, 255));
  EXPECT_EQ(shown.items[1].color, Color::rgb(255, 0, 0));
  EXPECT_EQ(shown.items[2].text, "Pocketed");
  EXPECT_EQ(shown.items[3].color, Color::rgb(0, 255, 0));
  EXPECT_EQ(shown.items[4].text, "2:59");

  banner->setActive(false);
  runtime.collectDrawList(hidden);
  ASSERT_EQ(hidden.items.size(), 3u);
  EXPECT_EQ(hidden.items[0], shown.items[0]);
  EXPECT_EQ(hidden.items[1], shown.items[3]) << "the clock's quad is the same item without the banner";
  EXPECT_EQ(hidden.items[2], shown.items[4]) << "and so is its label";

  banner->setActive(true);
  runtime.collectDrawList(again);
  EXPECT_EQ(again, shown);
}

}  // namespace
}  // namespace engine
