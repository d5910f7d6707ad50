/*
 * Steps the runtime by one fixed frame time per frame, whatever real time passes. The calls that
 * run several frames go through runFrame(), which keeps the count, and stop early once the device
 * asks to quit.
 */
#include "engine/platform/headless/headless_runner.h"

namespace engine {

HeadlessRunner::HeadlessRunner(Runtime& runtime, float frameSeconds)
    : runtime_(runtime), frameSeconds_(frameSeconds) {}

void HeadlessRunner::runFrame() {
  runtime_.runFrame(frameSeconds_);
  ++frames_;
}

void HeadlessRunner::runFrames(int count) {
  for (int i = 0; i < count && !runtime_.device.quitRequested(); ++i) runFrame();
}

bool HeadlessRunner::runUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames && !runtime_.device.quitRequested(); ++i) {
    runFrame();
    // Tested only after a frame, so a condition that already holds still costs one.
    if (done()) return true;
  }
  return false;
}

void HeadlessRunner::runSeconds(double seconds) {
  // Rounds to the nearest frame: 1.0 / (1.0f / 60) comes out just under 60 and would otherwise be
  // cut to 59.
  const int frames = static_cast<int>(seconds / frameSeconds_ + 0.5);
  runFrames(frames);
}

void HeadlessRunner::pointerDown(Vec2 px) { runtime_.input.pushPointerButton(true, px); }
void HeadlessRunner::pointerMove(Vec2 px) { runtime_.input.pushPointerMove(px); }
void HeadlessRunner::pointerUp(Vec2 px) { runtime_.input.pushPointerButton(false, px); }

Vec2 HeadlessRunner::screenOf(Vec3 world) const {
  Scene* scene = runtime_.scenes().activeScene();
  return scene ? scene->camera().worldToScreen(world) : Vec2{};
}

}  // namespace engine
