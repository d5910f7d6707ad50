// Input: the frame's touches, pointer (primary mouse button) and keys.
//
// The platform (or a test script) pushes raw events between frames; `beginFrame` turns them
// into this frame's state. A finger and the mouse drive the same pointer: the first finger
// down drives it until it lifts, and further fingers appear only in the touch list. A press
// and a release that arrive in the same frame are split over two frames, so a quick tap is
// still seen as down, then up.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int64_t id = 0;
  Vec2 position;       // screen pixels, origin bottom-left
  TouchPhase phase = TouchPhase::Began;
};

// Keys the game reads. Escape is also the device's back button.
enum class Key { Unknown = 0, Escape, Enter, Space, Left, Right, Up, Down, P, R, M, W, L, Backspace, Count };

class Input {
 public:
  // Raw events (screen pixels, origin bottom-left).
  void pushPointerMove(Vec2 px);
  void pushPointerButton(bool down, Vec2 px);
  void pushTouch(int64_t id, bool down, bool up, Vec2 px);  // down: began; up: ended; else moved
  void pushKey(Key key, bool down);
  // Text the keyboard typed (the platform's text input, UTF-8), for fields a player types into.
  void pushTyped(const std::string& text);

  // Makes this frame's state from the events pushed since the last frame.
  void beginFrame();

  // Touches down this frame (including those that ended this frame), first finger first.
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }

  bool pointerWentDown() const { return pointerDown_ && !pointerWasDown_; }
  bool pointerHeld() const { return pointerDown_; }
  bool pointerWentUp() const { return !pointerDown_ && pointerWasDown_; }
  Vec2 pointerPosition() const { return pointer_; }

  bool keyWentDown(Key key) const;
  bool keyWentUp(Key key) const;
  bool keyHeld(Key key) const;
  // What was typed since the last frame.
  const std::string& typed() const { return typed_; }

 private:
  struct Event {
    enum class Type { PointerMove, PointerButton, Touch, Key } type;
    Vec2 position;
    bool down = false;
    bool up = false;
    int64_t id = 0;
    Key key = Key::Unknown;
  };
  void applyTouch(const Event& e);

  std::deque<Event> pending_;
  std::string typedPending_, typed_;
  std::vector<Touch> touches_;
  Vec2 pointer_;
  bool pointerDown_ = false;
  bool pointerWasDown_ = false;
  bool mouseDown_ = false;        // the real mouse button
  int64_t pointerTouch_ = -1;     // finger driving the pointer, -1 for none
  bool keys_[static_cast<int>(Key::Count)] = {};
  bool keysBefore_[static_cast<int>(Key::Count)] = {};
};

}  // namespace engine
