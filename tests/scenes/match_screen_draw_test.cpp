// The match screen as the player sees it: its pictures are painted only when drawn, and the
// cached layer under the moving pieces gives the very picture that drawing every item gives,
// whether each frame is drawn whole or only where it changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/platform/sdl/sdl_software_canvas.h"
#include "engine/render/image.h"
#include "engine/scene/runtime.h"
#include "match/global_game_manager.h"
#include "scenes/scene_registry.h"

namespace {

TEST(MatchScreenDrawTest, PaintsOnlyWhatIsShownAndTheLayerKeepsEveryPixel) {
  engine::TextureLibrary& library = engine::TextureLibrary::global();
  engine::Runtime runtime;
  scenes::registerAllScenes(runtime.scenes());
  runtime.scenes().loadNow("Game-c#");
  engine::HeadlessRunner runner(runtime);
  runner.runFrames(100);
  EXPECT_EQ(library.paintCount(), 0u) << "a match without a screen paints nothing";
  const size_t pictures = library.size();

  std::string error;
  auto layered = engine::SdlSoftwareCanvas::create(1280, 720, error);  // changed rectangles only
  auto whole = engine::SdlSoftwareCanvas::create(1280, 720, error);    // the layer, every frame whole
  auto plain = engine::SdlSoftwareCanvas::create(1280, 720, error);    // every item, every frame
  ASSERT_TRUE(layered && whole && plain) << error;
  whole->drawer().setTargetKeepsFrames(false);
  plain->drawer().setLayerEnabled(false);
  engine::Scene& scene = *runtime.scenes().activeScene();
  engine::DrawList list;
  auto drawAndCompare = [&](int frame) {
    runtime.collectDrawList(list);
    layered->draw(list, scene.camera());
    whole->draw(list, scene.camera());
    plain->draw(list, scene.camera());
    const std::vector<uint32_t> expected = plain->toImage().pixels;
    ASSERT_EQ(whole->toImage().pixels, expected) << "frame " << frame;
    ASSERT_EQ(layered->toImage().pixels, expected) << "frame " << frame;
  };
  drawAndCompare(0);
  EXPECT_GT(library.paintCount(), 10u);
  EXPECT_LT(library.paintCount(), pictures / 2) << "the flags, figures, results and backgrounds not shown wait";

  // Side 1 breaks: every piece moves over the settled board and panels while the clock runs, and
  // the pieces that stop go into the layer (drawn afresh) while the others still move.
  auto* gm = scene.findWithTag("GameController")->getComponent<GlobalGameManager>();
  gm->OnShootButton();
  gm->Striker->setPosition({0.3f, -5.25f, -0.18f});
  runner.runFrame();
  gm->Striker->getComponent<engine::RigidBody>()->addImpulse({-6.0f, 258.0f, 0});
  const engine::DrawStats before = layered->stats();
  constexpr int kFrames = 90;
  for (int frame = 1; frame <= kFrames; ++frame) {
    runner.runFrame();
    drawAndCompare(frame);
  }
  const engine::DrawStats& after = layered->stats();
  EXPECT_GT(after.itemsFromLayer, 0u) << "the layer was used";
  EXPECT_GT(after.layerBuilds, before.layerBuilds) << "the layer was drawn afresh during the shot";
  EXPECT_GT(after.partialFrames - before.partialFrames, kFrames / 2u) << "most frames drew only what changed";
  EXPECT_LT(after.pixelsDrawn - before.pixelsDrawn, 1280u * 720u * kFrames / 3) << "a fraction of the pixels";
  EXPECT_EQ(whole->stats().partialFrames, 0u);
  EXPECT_EQ(whole->stats().pixelsDrawn, 1280u * 720u * whole->stats().frames);
  EXPECT_EQ(plain->stats().itemsFromLayer, 0u);
}

}  // namespace
