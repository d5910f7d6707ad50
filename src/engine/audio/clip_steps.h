// ClipSteps: a sound made as steps (see StepList), so that a page without threads can make a long
// clip (a six-second crowd: a third of a second on a phone) a few milliseconds a frame. In one go
// or a step at a time, the samples are the same.
#pragma once

#include <functional>
#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/core/step_list.h"

namespace engine {

class ClipSteps {
 public:
  // `steps` make the clip; `result` gives it once they are all done.
  ClipSteps(StepList steps, std::function<AudioClip()> result) : steps_(std::move(steps)), result_(std::move(result)) {}

  bool done() const { return steps_.done(); }
  // Does the next step.
  void step() { steps_.step(); }
  size_t stepCount() const { return steps_.stepCount(); }
  // Does what is left in one go and gives the clip (the steps are spent).
  AudioClip finish() {
    steps_.finish();
    return result_();
  }

 private:
  StepList steps_;
  std::function<AudioClip()> result_;
};

}  // namespace engine
