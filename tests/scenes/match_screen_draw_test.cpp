// The match screen as the player sees it: its pictures are painted only when drawn, and the
// cached layer under the moving pieces gives the very picture that drawing every item gives,
// whether each frame is drawn whole or only where it changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/platform/sdl/sdl_software_canvas.h"
#include "engine/render/image.h"
#include "engine/scene/runtime.h"
#include "engine/core/random.h"
#include "match/global_game_manager.h"
#include "play/autoplay.h"
#include "frontend/pause_manager.h"
#include "scenes/game_art.h"
#include "scenes/menu_art.h"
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

// A match's first shows of what it names ahead: the first pocketing's banner (a match played by
// autoplay) and the panel of the first PAUSE. A window that gets what is named ahead ready in the
// frames whose drawing made nothing new shows each one's first frame without uploading a picture
// or shaping a line of it (the picture the same), where one that does not makes them in that
// frame.
TEST(MatchScreenDrawTest, TheFirstPocketBannerAndPausePanelShowWithTheirPicturesAndCaptionsReady) {
  struct Case {
    const char* what;
    bool autoplay;
    int pauseAtFrame;  // -1: never
    engine::TextureId shownBy;  // a picture only that first show draws
  };
  const Case cases[] = {{"the first pocket banner", true, -1, scenes::gameArt().banner},
                        {"the first pause", false, 150, scenes::menuArt().popupPanel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Random::global().reseed(7);
    engine::Runtime runtime;
    engine::HeadlessRunner runner(runtime);
    runtime.prefs().setInt("FinishedAMatch", 1);
    scenes::registerAllScenes(runtime.scenes());
    ASSERT_TRUE(runtime.scenes().loadNow("Game-c#"));
    if (c.autoplay) {
      ASSERT_TRUE(Autoplay::ensureIn(runtime));
    }
    std::string error;
    auto ready = engine::SdlSoftwareCanvas::create(640, 360, error);
    auto cold = engine::SdlSoftwareCanvas::create(640, 360, error);
    ASSERT_TRUE(ready && cold) << error;
    engine::Scene& scene = *runtime.scenes().activeScene();
    engine::DrawList list;
    bool shown = false;
    size_t steps = 0;
    for (int frame = 0; frame < 120 * 60 && !shown; ++frame) {
      if (frame == c.pauseAtFrame)
        scene.findByName("PauseManager")->getComponent<PauseManager>()->toggle();
      runner.runFrame();
      runtime.collectDrawList(list);
      shown = std::any_of(list.items.begin(), list.items.end(),
                          [&c](const engine::DrawItem& item) { return item.texture == c.shownBy; });
      const engine::DrawStats readyBefore = ready->stats(), coldBefore = cold->stats();
      ready->draw(list, scene.camera());
      cold->draw(list, scene.camera());
      const engine::DrawStats& readyNow = ready->stats();
      const engine::DrawStats& coldNow = cold->stats();
      if (shown) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(readyNow.textureUploads, readyBefore.textureUploads);
        EXPECT_GT(coldNow.textureUploads, coldBefore.textureUploads);
        // (A score changing with the pocketing is a line of that frame's own.)
        EXPECT_LT(readyNow.textRasterisations - readyBefore.textRasterisations,
                  coldNow.textRasterisations - coldBefore.textRasterisations);
        EXPECT_EQ(ready->toImage().pixels, cold->toImage().pixels);
      } else if (readyNow.textureUploads == readyBefore.textureUploads &&
                 readyNow.textRasterisations == readyBefore.textRasterisations &&
                 readyNow.layerBuilds == readyBefore.layerBuilds) {
        if (ready->drawer().prepareAhead(list, scene.camera())) ++steps;
      }
    }
    ASSERT_TRUE(shown) << "shown within two minutes";
    EXPECT_GE(steps, 3u) << "pictures painted and uploaded and captions shaped, each in a frame of its own";
  }
}

}  // namespace
