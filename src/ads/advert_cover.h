// Whether an advert covers the game now, and a frame task that waits until none does. Popups
// and prompts open only on an uncovered screen: one opened under an advert would hide the
// advert's close button and could not be answered while the game's frames stand still.
#pragma once

#include <functional>

#include "engine/scene/component.h"
#include "engine/scene/runtime.h"
#include "engine/tasks/task.h"

namespace ads {

inline bool advertCovers(const engine::Component& c) {
  const engine::FrameOverlay* overlay = c.runtime().overlay();
  return overlay && overlay->covering();
}

// Runs `fn` on the first game frame no advert covers (tasks stand still under one, so this
// resumes only once the advert has gone).
inline engine::Task afterAdvert(const engine::Component& c, std::function<void()> fn) {
  while (advertCovers(c)) co_await engine::NextFrame{};
  fn();
}

}  // namespace ads
