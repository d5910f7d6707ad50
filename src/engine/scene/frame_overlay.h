// FrameOverlay: something outside the game that shares its frames, as a phone's advert activity
// does. It is told of every frame boundary (before the frame's input, outside every game call),
// and while it covers the screen the game's frames stop: no time passes, no physics, no tasks,
// no updates and no input reaches the game; only the buttons under `coverRoot` (objects of the
// survivors' screen-space layer) are pressed, and `coveredFrame` runs. When the cover goes, the
// game resumes exactly where it stopped.
#pragma once

namespace engine {

class SceneObject;

class FrameOverlay {
 public:
  virtual ~FrameOverlay() = default;
  // Each frame, first thing, with the real time since the last frame.
  virtual void frameBoundary(float realDelta) = 0;
  virtual bool covering() const = 0;
  // The survivor whose buttons take the input while covering (may be null).
  virtual SceneObject* coverRoot() const = 0;
  // A frame while covering, after its button presses.
  virtual void coveredFrame(float realDelta) = 0;
};

}  // namespace engine
