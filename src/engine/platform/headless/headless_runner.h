// HeadlessRunner: the frame loop with no window and no sound, a fixed frame time, and input
// that a test or a script pushes. Tests and `--headless` share it.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/runtime.h"

namespace engine {

class HeadlessRunner {
 public:
  static constexpr float kDefaultFrameSeconds = 1.0f / 60.0f;

  explicit HeadlessRunner(Runtime& runtime, float frameSeconds = kDefaultFrameSeconds);

  void runFrame();
  void runFrames(int count);
  // Runs frames until `done` holds after a frame or `maxFrames` have run; true if it held.
  bool runUntil(const std::function<bool()>& done, int maxFrames);
  // Runs frames for `seconds` of frame time (real, unscaled).
  void runSeconds(double seconds);
  uint64_t framesRun() const { return frames_; }
  float frameSeconds() const { return frameSeconds_; }

  // Scripted pointer in screen pixels (origin bottom-left); each takes effect next frame.
  void pointerDown(Vec2 px);
  void pointerMove(Vec2 px);
  void pointerUp(Vec2 px);
  // Scripted pointer at a world point, through the active scene's camera.
  Vec2 screenOf(Vec3 world) const;

 private:
  Runtime& runtime_;
  float frameSeconds_;
  uint64_t frames_ = 0;
};

}  // namespace engine
