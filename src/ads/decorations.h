// Decorative and small interface components of the menu screens: the cross-promotion icon, the
// pulse and spin animations, the two-panel switch and the blend-shape listing aid.
#pragma once

#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

// An icon advertising another game, drawn at random from a list and pulsing between scale 1 and
// 1.1 (0.5 s up, 0.5 s down); a tap opens its store page and draws a new icon.
class CrossPromoTamsel final : public engine::Component {
 public:
  std::vector<std::string> links_iOS;
  std::vector<std::string> links_Android;
  std::vector<engine::TextureId> icons;
  engine::SceneObject* ICONIMAGE = nullptr;
  bool ios = false;
  int i = 0;
  float stepsPerSecond = 0;  // how often the pulse changes the icon; 0: every frame

  void initialize();
  void openlink();
  void start() override;

 private:
  engine::Task iconAnimation();
  // The icon's size in the scene: the pulse scales it by 1 to 1.1.
  engine::Vec3 baseScale_{1, 1, 1};
};

// A pulse of the object's own scale: grow by `intensity`, shrink back, pause, again.
class PulseAnimation : public engine::Component {
 public:
  float intensity = 1.2f;
  float animSpeed = 1.0f;
  bool animationFlag = false;
  float startScaleX = 1, startScaleY = 1, endScaleX = 1, endScaleY = 1;
  // How often the size changes (the last size of a grow or a shrink always shows); 0: every
  // frame. A screen left alone is drawn only when something on it changes.
  float stepsPerSecond = 0;

  void start() override;
  void update() override;

 protected:
  struct Timing {
    double leadIn, growRate, shrinkRate, pause;
  };
  explicit PulseAnimation(Timing timing) : timing_(timing) {}

 private:
  engine::Task pulse();
  Timing timing_;
};

// A quick beat: 0.1 s lead-in, grows at 5.5 per second, shrinks at 2, pauses 0.2 s.
class HeartBeatAnimationEffect final : public PulseAnimation {
 public:
  HeartBeatAnimationEffect() : PulseAnimation({0.1, 5.5, 2.0, 0.2}) {}
};

// A slow breathing: 0.01 s lead-in, grows and shrinks at 1.5 per second, pauses 0.01 s; its
// intensity and speed are fixed.
class ScaleAnimator final : public PulseAnimation {
 public:
  ScaleAnimator() : PulseAnimation({0.01, 1.5, 1.5, 0.01}) {}
};

// A constant spin about z of `speed` degrees a second (`dir` −1 reverses it).
class Rotator final : public engine::Component {
 public:
  int dir = 1;
  int speed = 40;
  float stepsPerSecond = 0;  // turns in this many steps a second; 0: every frame
  void update() override;
};

// A switch that shows `Menu` when on and `Panel` when off.
class SwitchPanels final : public engine::Component {
 public:
  engine::SceneObject* Menu = nullptr;
  engine::SceneObject* Panel = nullptr;
  void OnToggleClick(bool isActive);
  void awake() override;
};

// Development aid: logs "hello", then the children's meshes and their blend shapes. The game's
// pictures are flat and have no blend shapes, so it lists the children's renderers by name.
class Test final : public engine::Component {
 public:
  void start() override;
};
