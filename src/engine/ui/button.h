// User-interface widgets. A Button calls `onClick` when the pointer is pressed and released on
// it; a Toggle flips its value on such a tap and calls `onValueChanged` when the value changes.
// The hit area is the object's unit quad scaled by its world scale times `size`. Buttons are
// hit before world colliders, the nearest (smallest z) first.
#pragma once

#include <functional>

#include "engine/scene/component.h"

namespace engine {

class Button : public Component {
 public:
  std::function<void()> onClick;
  bool interactable = true;
  Vec2 size{1, 1};

  bool containsPoint(Vec2 world) const;
  bool isPressed() const { return pressed_; }
  // A completed tap.
  virtual void click();

  Button() = default;
  Button(const Button& other) = default;
  std::unique_ptr<Component> clone() const override { return std::make_unique<Button>(*this); }

 private:
  friend class Runtime;
  bool pressed_ = false;
};

class Toggle final : public Button {
 public:
  std::function<void(bool)> onValueChanged;

  bool isOn() const { return isOn_; }
  // Sets the value; the handler runs only when it changes.
  void setIsOn(bool on);
  void click() override;

  Toggle() = default;
  Toggle(const Toggle&) = default;
  std::unique_ptr<Component> clone() const override { return std::make_unique<Toggle>(*this); }

 private:
  bool isOn_ = false;
};

}  // namespace engine
