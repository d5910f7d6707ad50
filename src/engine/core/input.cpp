/*
 * Queues raw input as it arrives and replays it once a frame, so what the queries answer changes
 * only in beginFrame. That call first saves the previous pointer and key state, then applies
 * queued events in order until one would hide an earlier change. The went-down and went-up queries
 * compare the two states, so beginFrame must run once a frame, before they are asked.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <utility>

namespace engine {

void Input::pushPointerMove(Vec2 px) { pending_.push_back({Event::Type::PointerMove, px}); }

void Input::pushPointerButton(bool down, Vec2 px) {
  Event e{Event::Type::PointerButton, px};
  e.down = down;
  pending_.push_back(e);
}

void Input::pushTouch(int64_t id, bool down, bool up, Vec2 px) {
  Event e{Event::Type::Touch, px};
  e.id = id;
  e.down = down;
  e.up = up;
  pending_.push_back(e);
}

void Input::pushKey(Key key, bool down) {
  Event e{Event::Type::Key};
  e.key = key;
  e.down = down;
  pending_.push_back(e);
}

void Input::pushTyped(const std::string& text) { typedPending_ += text; }

// A repeated down for a listed id adds no second entry, and a move or lift of an unlisted id is
// dropped. Ids must be zero or more, as a negative pointerTouch_ means that no finger drives the
// pointer.
void Input::applyTouch(const Event& e) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.id; });
  if (e.down) {
    if (it == touches_.end()) touches_.push_back({e.id, e.position, TouchPhase::Began});
    if (pointerTouch_ < 0 && !mouseDown_) {
      pointerTouch_ = e.id;
      pointerDown_ = true;
      pointer_ = e.position;
    }
    return;
  }
  if (it == touches_.end()) return;
  it->position = e.position;
  it->phase = e.up ? TouchPhase::Ended : TouchPhase::Moved;
  if (e.id == pointerTouch_) {
    pointer_ = e.position;
    if (e.up) {
      pointerDown_ = false;
      pointerTouch_ = -1;
    }
  }
}

void Input::beginFrame() {
  // This copy and that of keys_ must precede the events, or no press or release would show as a
  // change.
  pointerWasDown_ = pointerDown_;
  typed_ = std::move(typedPending_);
  // A moved-from string is left with an unspecified value, hence the clear.
  typedPending_.clear();
  std::copy(std::begin(keys_), std::end(keys_), std::begin(keysBefore_));
  // Touches that ended last frame leave; the rest stand still unless an event moves them.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : touches_) t.phase = TouchPhase::Stationary;

  // Apply events in order, but stop before one that would undo a press or release that
  // already happened this frame: it is kept for the next frame.
  bool pointerChanged = false;
  while (!pending_.empty()) {
    const Event& e = pending_.front();
    if (e.type == Event::Type::PointerButton || e.type == Event::Type::Touch) {
      const bool changesPointer =
          (e.type == Event::Type::PointerButton && e.down != mouseDown_ && pointerTouch_ < 0) ||
          (e.type == Event::Type::Touch && ((e.down && pointerTouch_ < 0 && !mouseDown_) ||
                                            (e.up && e.id == pointerTouch_)));
      // Also covers fingers that don't drive the pointer, which pointerChanged misses: an id that
      // ended this frame can begin again only after the next frame has erased its old entry.
      const bool touchConflict =
          e.type == Event::Type::Touch &&
          std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) {
            return t.id == e.id && ((e.up && t.phase == TouchPhase::Began) ||
                                    (e.down && t.phase == TouchPhase::Ended));
          });
      // The event stays queued with all that follow it. When a driving finger's down and up arrive
      // together, the down applies now and the up next frame, where pointerWasDown_ is true and
      // pointerWentUp reports it.
      if ((changesPointer && pointerChanged) || touchConflict) break;
      if (changesPointer) pointerChanged = true;
    }
    if (e.type == Event::Type::Key) {
      const int k = static_cast<int>(e.key);
      if (keys_[k] != keysBefore_[k] && keys_[k] != e.down) break;  // second change this frame
      keys_[k] = e.down;
    } else if (e.type == Event::Type::PointerMove) {
      if (pointerTouch_ < 0) pointer_ = e.position;
    } else if (e.type == Event::Type::PointerButton) {
      if (pointerTouch_ < 0) {
        mouseDown_ = e.down;
        pointerDown_ = e.down;
        pointer_ = e.position;
      }
    } else {
      applyTouch(e);
    }
    // Popped last, because e refers to the front element.
    pending_.pop_front();
  }
}

bool Input::keyWentDown(Key key) const {
  const int k = static_cast<int>(key);
  return keys_[k] && !keysBefore_[k];
}

bool Input::keyWentUp(Key key) const {
  const int k = static_cast<int>(key);
  return !keys_[k] && keysBefore_[k];
}

bool Input::keyHeld(Key key) const { return keys_[static_cast<int>(key)]; }

}  // namespace engine
