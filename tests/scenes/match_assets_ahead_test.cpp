// The match's pictures are painted while the screen a match starts from is open: once that
// painting is done, every picture the match's scene holds (shown at its start or later: the
// board, the chosen backdrop and figure, the teams' strikers, the pause panel, the result
// pictures) is ready, so the match's frames paint nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/headless/headless_runner.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "frontend/config_controller.h"
#include "frontend/scene_names.h"
#include "profile/profile_keys.h"
#include "scenes/match_assets_ahead.h"
#include "scenes/scene_registry.h"

namespace {

// The pictures of every renderer of the active scene, shown or not, that have no pixels.
std::vector<std::string> picturesNotReady(engine::Runtime& runtime) {
  const engine::TextureLibrary& library = engine::TextureLibrary::global();
  std::vector<std::string> missing;
  for (engine::SceneObject* o : runtime.scenes().activeScene()->objects())
    for (const auto& c : o->components())
      if (const auto* r = dynamic_cast<const engine::Renderer*>(c.get()); r && r->texture && !library.hasPixels(r->texture))
        missing.push_back(o->name() + " (picture " + std::to_string(r->texture) + ")");
  return missing;
}

struct Start {
  const char* name;
  const char* screen;
  int gameMode;  // 0 against the computer, 1 two players
  int player, opponent;
  bool onThreads = true;  // false: painted in the screen's own frames, as in the browser
};

class MatchAssetsAheadTest : public ::testing::TestWithParam<Start> {
 protected:
  void TearDown() override {
    engine::TextureLibrary::global().finishPaintingAhead();
    engine::TextureLibrary::global().setPaintsAhead(false);
    scenes::MatchAssetsAhead::budgetClock = realClock_;
  }
  // A clock that moves a little over a quarter of the frame's budget at each reading: a frame
  // paints four steps (the fifth reading is past the budget), whatever this machine's speed.
  void countSteps() {
    scenes::MatchAssetsAhead::budgetClock = [this] { return static_cast<double>(++readings) * kTick; };
  }
  static constexpr double kTick = scenes::MatchAssetsAhead::kFrameBudgetSeconds / 3.5;
  int readings = 0;

 private:
  std::function<double()> realClock_ = scenes::MatchAssetsAhead::budgetClock;
};

TEST_P(MatchAssetsAheadTest, EveryPictureTheMatchHoldsIsReadyBeforeItStarts) {
  const Start start = GetParam();
  engine::TextureLibrary& library = engine::TextureLibrary::global();
  library.setPaintsAhead(true, start.onThreads);
  engine::Runtime runtime;
  engine::HeadlessRunner runner(runtime);
  scenes::registerAllScenes(runtime.scenes());
  runtime.prefs().setInt(profile::kGameMode, start.gameMode);
  if (!start.onThreads) {
    countSteps();  // from the start: what a frame paints must not depend on this machine's speed
    // Earlier cases of this process painted the match's pictures: let them go, as a fresh page
    // starts without them.
    for (const engine::TextureId id : scenes::matchPictures(runtime.prefs())) library.releasePixels(id);
  }
  ASSERT_TRUE(runtime.scenes().loadNow(start.screen));
  runner.runFrames(2);
  std::vector<int> chosen;  // the teams picked on the screen, not saved yet
  // On the set-up the player picks the teams with its arrows: the new ones are painted too.
  if (auto* setUp = runtime.scenes().activeScene()->findByNameIncludingInactive("ConfigController")) {
    auto* controller = setUp->getComponent<ConfigController>();
    ASSERT_NE(controller, nullptr);
    controller->p1TeamCounter = start.player;
    controller->p2TeamCounter = start.opponent;
    chosen = {start.player, start.opponent};
    runner.runFrames(30);
  }
  library.finishPaintingAhead();
  if (!start.onThreads) {
    // None while a finger is on the screen, nor in the half second after it.
    readings = 0;
    const uint64_t before = library.paintCount();
    // Above the title, where nothing answers a touch.
    runner.pointerDown({640, 700});
    runner.runFrames(40);
    runner.pointerUp({640, 700});
    runner.runFrames(29);
    EXPECT_EQ(library.paintCount(), before) << "painted while the player touched the screen, or just after";
    EXPECT_EQ(readings, 0);
    // Then at most four steps a frame (the board a band of rows a step, four a frame for over
    // eighty frames; a picture painted whole only as a frame's first step; the sounds between the
    // pictures of the match's first frame and those it shows later) until every picture is in.
    auto picturesLeft = [&] {
      for (const engine::TextureId id : scenes::matchPictures(runtime.prefs(), chosen))
        if (!library.hasPixels(id)) return true;
      return false;
    };
    int paintingFrames = 0, fullFrames = 0;
    for (int frame = 0; frame < 600 && picturesLeft(); ++frame) {
      const int readBefore = readings;
      runner.runFrame();
      if (readings == readBefore) continue;  // the last moment of quiet
      ++paintingFrames;
      const int steps = readings - readBefore - 1;
      if (picturesLeft()) {
        ASSERT_GE(steps, 1) << "frame " << frame;
        ASSERT_LE(steps, 4) << "frame " << frame;
      }
      if (steps == 4) ++fullFrames;
    }
    EXPECT_FALSE(picturesLeft());
    EXPECT_GT(paintingFrames, 100);
    EXPECT_GT(fullFrames, 80);
    EXPECT_GT(library.paintCount() - before, 30u);
    runner.runFrames(10);
  }
  // What START saves: the teams of both sides.
  runtime.prefs().setInt(profile::kPlayerFlag, start.player);
  runtime.prefs().setInt(profile::kOpponentFlag, start.opponent);
  runtime.prefs().setInt(profile::kPlayer2Flag, start.opponent);

  const uint64_t painted = library.paintCount();
  ASSERT_TRUE(runtime.scenes().loadNow(scene::kGame));
  runner.runFrames(3);
  const std::vector<std::string> missing = picturesNotReady(runtime);
  EXPECT_TRUE(missing.empty()) << missing.size() << " not ready, the first " << missing.front();
  EXPECT_EQ(library.paintCount(), painted) << "nothing was painted once the match began";
}

INSTANTIATE_TEST_SUITE_P(Screens, MatchAssetsAheadTest,
                         ::testing::Values(Start{"SetUpAgainstTheComputer", scene::kConfig, 0, 3, 17},
                                           Start{"SetUpForTwoPlayers", scene::kConfig, 1, 20, 0},
                                           Start{"QuickPlay", scene::kDifficulty, 0, 11, 12},
                                           Start{"SetUpWithoutThreads", scene::kConfig, 0, 5, 9, false},
                                           Start{"QuickPlayWithoutThreads", scene::kDifficulty, 0, 11, 12, false}),
                         [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

}  // namespace
