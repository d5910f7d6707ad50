// Clock: the frame's time. Scaled time stands still while `timeScale` is 0 (the game's pause)
// or while anything holds it (work the game waits for, spread over frames); unscaled time always
// runs.
#pragma once

#include <cstdint>

namespace engine {

class Clock {
 public:
  float timeScale = 1;             // 0 freezes every scaled wait and clock
  float fixedDeltaTime = 0.02f;    // physics step, scaled seconds

  // Called by the loop at the start of a frame with the real seconds since the last one.
  void beginFrame(float realDelta);

  // Stops scaled time from the next frame on until as many `release` calls as `hold` calls came
  // (independent of `timeScale`, so the pause menu's save and restore of it cannot undo a hold).
  // A held frame still runs, with a scaled delta of 0: game time, physics and every scaled wait
  // stand still, so the game continues exactly as if the held frames had not been.
  void hold() { ++holds_; }
  void release() {
    if (holds_ > 0) --holds_;
  }
  bool held() const { return holds_ > 0; }

  float deltaTime() const { return delta_; }                  // scaled seconds of this frame
  float unscaledDeltaTime() const { return unscaledDelta_; }  // real seconds of this frame
  double time() const { return time_; }                       // scaled seconds since start
  double unscaledTime() const { return unscaledTime_; }       // real seconds since start
  uint64_t frameCount() const { return frames_; }

 private:
  float delta_ = 0;
  float unscaledDelta_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  uint64_t frames_ = 0;
  int holds_ = 0;
};

}  // namespace engine
