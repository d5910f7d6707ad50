// Autoplay plays side 1 through the controls a player uses: it slides the placement handle,
// taps the Shoot button and drags back from the striker; the computer then plays side 2.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/scene/runtime.h"
#include "match/global_game_manager.h"
#include "play/autoplay.h"
#include "play/opponent_ai.h"
#include "play/player_controller.h"
#include "scenes/scene_registry.h"

namespace {

TEST(Autoplay, FirstTurnGoesThroughHandleButtonAndDrag) {
  // A fixed seed starts the global generator from the same state on each run, so whatever is drawn
  // from it repeats.
  engine::Random::global().reseed(3);
  engine::Runtime runtime;
  engine::HeadlessRunner runner{runtime};
  std::vector<std::string> lines;
  // The lambda holds a reference to the local `lines`, so the capture has to be replaced before
  // that vector goes away.
  engine::log::setCapture([&lines](engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
  scenes::registerAllScenes(runtime.scenes());
  ASSERT_TRUE(runtime.scenes().loadNow("Game-c#"));
  engine::Scene& scene = *runtime.scenes().activeScene();
  auto* gm = scene.findWithTag("GameController")->getComponent<GlobalGameManager>();
  ASSERT_TRUE(Autoplay::ensureIn(runtime));
  ASSERT_TRUE(Autoplay::ensureIn(runtime)) << "a second call adds nothing";
  // Counted by name because a true result from the second call would not by itself rule out a
  // duplicate object.
  int autoplays = 0;
  for (engine::SceneObject* o : scene.objects()) autoplays += o->name() == Autoplay::kObjectName;
  EXPECT_EQ(autoplays, 1);

  const float handleStart = gm->StrikerPos->position().x;
  bool handleMoved = false, strikerShownAtHandle = false, pressedHandle = false, pressedStriker = false;
  float handleX = handleStart;
  // The counter is static and may already stand above zero, so the checks compare against this
  // starting value.
  const int shots = playerController::shotsFired;
  // Up to 300 frames, left early once the shot counter changes.
  for (int frame = 0; frame < 60 * 5 && playerController::shotsFired == shots; ++frame) {
    runner.runFrame();
    if (runtime.pressedObject() == gm->StrikerPos) pressedHandle = true;
    if (runtime.pressedObject() == gm->Striker) pressedStriker = true;
    // While the handle is active its last x is kept; once it is hidden and the striker is active,
    // the striker's x is compared with that kept value.
    if (gm->StrikerPos->activeInHierarchy()) {
      handleX = gm->StrikerPos->position().x;
      handleMoved = handleMoved || std::fabs(handleX - handleStart) > 0.1f;
    } else if (gm->Striker->activeInHierarchy() && !strikerShownAtHandle) {
      strikerShownAtHandle = std::fabs(gm->Striker->position().x - handleX) < 1e-4f;
    }
  }
  engine::log::setCapture({});
  ASSERT_EQ(playerController::shotsFired, shots + 1) << "one shot within five seconds";
  EXPECT_TRUE(pressedHandle) << "the handle was dragged by the pointer";
  EXPECT_TRUE(handleMoved);
  EXPECT_TRUE(strikerShownAtHandle) << "the Shoot button put the striker at the handle";
  EXPECT_TRUE(pressedStriker) << "the shot came from a drag on the striker";
  EXPECT_FALSE(playerController::canShoot);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Idhr"), lines.end()) << "the post-shot task started";
  bool fullPower = false;
  // The prefix is 13 characters long, so "shoot power: 260" leaves "260", which passes the 250
  // limit. A later matching line overwrites the result of an earlier one.
  for (const auto& l : lines)
    if (l.rfind("shoot power: ", 0) == 0) fullPower = std::stof(l.substr(13)) > 250;
  EXPECT_TRUE(fullPower) << "autoplay shoots at full strength, as the computer does";

  // The computer answers on its turn, and autoplay never shoots on it.
  const int computerShots = OpponentAI::shotsFired;
  bool autoplayOnComputersTurn = false;
  for (int frame = 0; frame < 60 * 60 && OpponentAI::shotsFired == computerShots; ++frame) {
    // Sampling the count before each frame ties a new shot to the frame it happened in, so the
    // turn flag is read right after that shot.
    const int before = playerController::shotsFired;
    runner.runFrame();
    if (playerController::shotsFired != before && GlobalGameManager::opponentsTurn) autoplayOnComputersTurn = true;
  }
  EXPECT_GT(OpponentAI::shotsFired, computerShots);
  EXPECT_FALSE(autoplayOnComputersTurn);
}

}  // namespace
