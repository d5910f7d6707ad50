// The survivors' screen-space layer: drawn above the scene at the same pixels whatever the
// scene's camera and the window's size, and a press on it never reaches the scene.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"

namespace engine {
namespace {

class ScreenLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.scenes().registerScene("Wide", [this](Scene& s) {
      // A camera of its own: elsewhere and zoomed, as the match's is.
      s.camera().center = {3, -2};
      s.camera().halfHeight = 14;
      SceneObject& under = s.createObject("Under");
      under.setLocalPosition({3, -2, -5});  // nearer than anything of the layer in its own scene
      under.setLocalScale({100, 100, 1});
      under.addComponent<Renderer>();
      auto& box = under.addComponent<BoxCollider>();
      box.isTrigger = true;
      under.addComponent<Button>().onClick = [this] { ++sceneClicks; };
    });
    SceneObject& badge = runtime.scenes().persistentScene().createObject("Badge");
    badge.setLocalPosition({6, 4, 0});
    badge.setLocalScale({2, 1, 1});
    badge.addComponent<Renderer>().color = Color::rgb(255, 0, 0);
    badge.addComponent<Button>().onClick = [this] { ++layerClicks; };
    ASSERT_TRUE(runtime.scenes().loadNow("Wide"));
    runner.runFrame();
  }
  // The badge's item in this frame's list, mapped to pixels through the scene's camera.
  struct Placed {
    Vec2 centerPx;
    Vec2 sizePx;
    bool onTop;
  };
  Placed placed() {
    DrawList list;
    runtime.collectDrawList(list);
    const Camera& cam = runtime.scenes().activeScene()->camera();
    const DrawItem& last = list.items.back();  // drawn last: on top
    return {cam.worldToScreen({last.center.x, last.center.y, 0}),
            {last.size.x * cam.pixelsPerUnit(), last.size.y * cam.pixelsPerUnit()}, last.color.g == 0};
  }
  void tapAt(Vec2 px) {
    runner.pointerDown(px);
    runner.runFrame();
    runner.pointerUp(px);
    runner.runFrame();
  }

  Runtime runtime;
  HeadlessRunner runner{runtime};
  int sceneClicks = 0, layerClicks = 0;
};

TEST_F(ScreenLayerTest, SurvivorsStandAtTheSamePixelsAboveAnySceneAndTakeTheirPresses) {
  struct Size {
    int w, h;
  };
  for (const Size size : {Size{1280, 720}, Size{1000, 1000}, Size{2400, 1080}}) {
    SCOPED_TRACE(size.w);
    runtime.scenes().activeScene()->camera().setViewport(size.w, size.h);
    // Where the layer's own reference camera puts it, whatever the scene's camera does.
    Camera reference;
    reference.setViewport(size.w, size.h);
    const Vec2 expected = reference.worldToScreen({6, 4, 0});
    const Placed p = placed();
    EXPECT_TRUE(p.onTop);
    EXPECT_NEAR(p.centerPx.x, expected.x, 0.01f);
    EXPECT_NEAR(p.centerPx.y, expected.y, 0.01f);
    EXPECT_NEAR(p.sizePx.x, 2 * reference.pixelsPerUnit(), 0.01f);
    EXPECT_NEAR(p.sizePx.y, reference.pixelsPerUnit(), 0.01f);

    // Nor does a scene's own ray cast find what lies under the layer.
    EXPECT_EQ(runtime.scenes().activeScene()->raycastFromScreen(expected), nullptr);
    const int scene = sceneClicks, layer = layerClicks;
    tapAt(expected);
    EXPECT_EQ(layerClicks, layer + 1);
    EXPECT_EQ(sceneClicks, scene);  // never the scene below
    tapAt(reference.worldToScreen({-10, -6, 0}));
    EXPECT_EQ(sceneClicks, scene + 1);  // beside it, the scene's own
    EXPECT_NE(runtime.scenes().activeScene()->raycastFromScreen(reference.worldToScreen({-10, -6, 0})), nullptr);
  }
}

// The text floor: in a short window a small text of the scene or of the layer is drawn at the
// floor's line height (in the output's pixels), a larger one and every quad keep their sizes;
// in a tall window nothing changes; without a floor nothing does either.
TEST(TextFloorTest, RaisesOnlyTextsDrawnBelowItInTheWindowsPixels) {
  Runtime runtime;
  HeadlessRunner runner{runtime};
  runtime.scenes().registerScene("Board", [](Scene& s) {
    s.camera().halfHeight = 10;  // 20 units tall
    for (const auto& [name, height] : {std::pair{"Small", 0.5f}, std::pair{"Large", 1.5f}}) {
      auto& t = s.createObject(name).addComponent<TextLabel>();
      t.text = name;
      t.height = height;
    }
  });
  auto& layerText = runtime.scenes().persistentScene().createObject("Note").addComponent<TextLabel>();
  layerText.text = "Note";
  layerText.height = 0.5f;
  ASSERT_TRUE(runtime.scenes().loadNow("Board"));
  const auto linePixels = [&](const std::string& text) {
    DrawList list;
    runtime.collectDrawList(list);
    const float ppu = runtime.scenes().activeScene()->camera().pixelsPerUnit();
    for (const DrawItem& item : list.items)
      if (item.text == text) return item.textHeight * ppu;
    return -1.0f;
  };
  const float layerPpu = [&] {
    runtime.setViewportSize(800, 400);
    return runtime.screenLayerCamera().pixelsPerUnit();
  }();
  struct Case {
    int height;
    float floor;
    float small, large, note;
  };
  // 400 px high: 20 px per unit, so the 0.5 text is 10 px and the 1.5 one 30 px.
  const Case cases[] = {{400, 0, 10, 30, 0.5f * layerPpu},
                        {400, 15, 15, 30, 15},
                        {400, 45, 45, 45, 45},
                        {1600, 15, 40, 120, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " px, floor " + std::to_string(c.floor));
    runtime.setViewportSize(2 * c.height, c.height);
    runtime.setTextFloor(c.floor);
    runner.runFrame();
    EXPECT_NEAR(linePixels("Small"), c.small, 0.01f);
    EXPECT_NEAR(linePixels("Large"), c.large, 0.01f);
    if (c.note > 0) {
      EXPECT_NEAR(linePixels("Note"), c.note, 0.01f);
    } else {
      EXPECT_GE(linePixels("Note"), c.floor - 0.01f);
    }
  }
}

}  // namespace
}  // namespace engine
