// What a scene names ahead: the items of objects it will show later, as they would be drawn,
// listed apart from what the frame draws, and never making two frames differ.
#include <gtest/gtest.h>

#include "engine/render/draw_ahead.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

TEST(DrawAheadTest, NamedObjectsAreListedAheadAsTheyWouldShowButTheirInactiveChildrenAndNeverDrawn) {
  Runtime runtime;
  SceneObject* banner = nullptr;
  runtime.scenes().registerScene("Stage", [&](Scene& s) {
    s.createObject("Board").addComponent<Renderer>().color = Color::rgb(0, 0, 255);
    // A template kept inactive: its face and English caption show with it, not its Arabic one
    // (the scene keeps that inactive itself), nor its hidden shine.
    banner = &s.createObject("Banner");
    banner->setLocalPosition({3, 1, 0});
    banner->setLocalScale({2, 2, 1});
    SceneObject& face = s.createObject("Face", banner);
    face.addComponent<Renderer>().texture = 7;
    face.addComponent<Renderer>().setShown(false);
    TextLabel& english = s.createObject("English", banner).addComponent<TextLabel>();
    english.text = "Pocketed";
    english.height = 0.1f;
    SceneObject& arabic = s.createObject("Arabic", banner);
    arabic.addComponent<TextLabel>().text = "هدف";
    arabic.setActive(false);
    banner->setActive(false);
    s.createObject("Ahead").addComponent<DrawAhead>().objects = {banner};
  });
  ASSERT_TRUE(runtime.scenes().loadNow("Stage"));
  // Lines under a floor are raised to it, those named ahead too (they are shaped at that height).
  runtime.setTextFloor(30);
  DrawList list;
  runtime.collectDrawList(list);
  ASSERT_EQ(list.items.size(), 1u) << "only the board is drawn";
  ASSERT_EQ(list.ahead.size(), 2u);
  EXPECT_EQ(list.ahead[0].texture, 7u);
  EXPECT_EQ(list.ahead[0].center, (Vec2{3, 1}));
  EXPECT_EQ(list.ahead[0].size, (Vec2{2, 2}));
  EXPECT_EQ(list.ahead[1].text, "Pocketed");
  const float floorHeight = 30 / runtime.scenes().activeScene()->camera().pixelsPerUnit();
  EXPECT_FLOAT_EQ(list.ahead[1].textHeight, floorHeight);

  // What is named ahead does not make a frame differ from one that names nothing.
  DrawList plain = list;
  plain.ahead.clear();
  EXPECT_EQ(list, plain);

  // Shown, the template draws those very items.
  banner->setActive(true);
  DrawList shown;
  runtime.collectDrawList(shown);
  ASSERT_EQ(shown.items.size(), 3u);
  EXPECT_EQ(shown.items[1].texture, list.ahead[0].texture);
  EXPECT_EQ(shown.items[1].size, list.ahead[0].size);
  EXPECT_EQ(shown.items[2].text, list.ahead[1].text);
  EXPECT_FLOAT_EQ(shown.items[2].textHeight, list.ahead[1].textHeight);
}

}  // namespace
}  // namespace engine
