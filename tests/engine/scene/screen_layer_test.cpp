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

}  // namespace
}  // namespace engine
