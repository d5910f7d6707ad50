#include "engine/core/time.h"

#include <algorithm>

namespace engine {

void Clock::beginFrame(float realDelta) {
  // A long stall (debugger, window drag) must not turn into one giant game step.
  unscaledDelta_ = std::clamp(realDelta, 0.0f, 0.1f);
  delta_ = holds_ > 0 ? 0.0f : unscaledDelta_ * std::max(0.0f, timeScale);
  time_ += delta_;
  unscaledTime_ += unscaledDelta_;
  ++frames_;
}

}  // namespace engine
