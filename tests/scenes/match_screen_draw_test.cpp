// The match screen as the player sees it: its pictures are painted only when drawn, and the
// cached layer under the moving pieces gives the very picture that drawing every item gives.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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
  auto layered = engine::SdlSoftwareCanvas::create(1280, 720, error);
  auto plain = engine::SdlSoftwareCanvas::create(1280, 720, error);
  ASSERT_TRUE(layered && plain) << error;
  plain->drawer().setLayerEnabled(false);
  engine::Scene& scene = *runtime.scenes().activeScene();
  engine::DrawList list;
  auto drawAndCompare = [&](int frame) {
    runtime.collectDrawList(list);
    layered->draw(list, scene.camera());
    plain->draw(list, scene.camera());
    ASSERT_EQ(layered->toImage().pixels, plain->toImage().pixels) << "frame " << frame;
  };
  drawAndCompare(0);
  EXPECT_GT(library.paintCount(), 10u);
  EXPECT_LT(library.paintCount(), pictures / 2) << "the flags, figures, results and backgrounds not shown wait";

  // Side 1 breaks: every piece moves over the settled board and panels while the clock runs.
  auto* gm = scene.findWithTag("GameController")->getComponent<GlobalGameManager>();
  gm->OnShootButton();
  gm->Striker->setPosition({0.3f, -5.25f, -0.18f});
  runner.runFrame();
  gm->Striker->getComponent<engine::RigidBody>()->addImpulse({-6.0f, 258.0f, 0});
  for (int frame = 1; frame <= 30; ++frame) {
    runner.runFrame();
    drawAndCompare(frame);
  }
  EXPECT_GT(layered->stats().itemsFromLayer, 0u) << "the layer was used";
  EXPECT_EQ(plain->stats().itemsFromLayer, 0u);
}

}  // namespace
