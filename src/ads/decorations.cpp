#include "ads/decorations.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"

#include <cmath>

namespace {

// The ornament step a time falls in, at `steps` a second (a hair early, so a time that is a whole
// step in float arithmetic counts as that step).
double stepOf(double t, float steps) { return std::floor(t * steps + 1e-6); }
// Whether an ornament moving `steps` times a second (0: every frame) changes in this frame. All
// ornaments of a rate change in the same frames, so a screen of them is drawn only that often.
bool ornamentStep(const engine::Clock& c, float steps) {
  return steps <= 0 || stepOf(c.time(), steps) != stepOf(c.time() - c.deltaTime(), steps);
}

}  // namespace

// ---- CrossPromoTamsel ----

void CrossPromoTamsel::start() {
  if (ICONIMAGE) baseScale_ = ICONIMAGE->localScale();
  initialize();
  startTask(iconAnimation());
}

void CrossPromoTamsel::initialize() {
  if (icons.empty()) return;
  i = random().intInclusive(0, static_cast<int>(icons.size()) - 1);
  if (ICONIMAGE)
    if (auto* r = ICONIMAGE->getComponent<engine::Renderer>()) r->texture = icons[i];
}

engine::Task CrossPromoTamsel::iconAnimation() {
  // Runs for as long as the icon exists: up for 0.5 s, down for 0.5 s, again.
  for (;;) {
    double j = 0;
    bool rising = true;
    for (;;) {
      if (ICONIMAGE && ornamentStep(clock(), stepsPerSecond)) {
        const float s = 1 + static_cast<float>(j) / 100;
        ICONIMAGE->setLocalScale({s * baseScale_.x, s * baseScale_.y, baseScale_.z});
      }
      co_await engine::EndOfFrame{};
      const double step = 20.0 * clock().deltaTime();
      if (rising) {
        j += step;
        if (j > 10) {
          j = 10;
          rising = false;
        }
      } else {
        j -= step;
        if (j < 0) break;
      }
    }
  }
}

void CrossPromoTamsel::openlink() {
  const auto& links = ios ? links_iOS : links_Android;
  if (i >= 0 && i < static_cast<int>(links.size())) device().openUrl(links[i]);
  initialize();
}

// ---- Pulses ----

void PulseAnimation::start() {
  animationFlag = true;
  const engine::Vec3 s = object().localScale();
  startScaleX = s.x;
  startScaleY = s.y;
  endScaleX = startScaleX * intensity;
  endScaleY = intensity * startScaleY;
}

void PulseAnimation::update() {
  if (!animationFlag) return;
  animationFlag = false;
  startTask(pulse());
}

engine::Task PulseAnimation::pulse() {
  co_await engine::WaitSeconds{timing_.leadIn};
  double t = 0;
  do {
    t += clock().deltaTime() * timing_.growRate * animSpeed;
    const float u = static_cast<float>(t);
    const engine::Vec3 s = object().localScale();
    // On its steps, and always the last size, which the shrink below starts from.
    if (t > 1 || ornamentStep(clock(), stepsPerSecond))
      object().setLocalScale({engine::smoothStep(startScaleX, endScaleX, u), engine::smoothStep(startScaleY, endScaleY, u), s.z});
    co_await engine::NextFrame{};
  } while (t <= 1);
  if (object().localScale().x >= endScaleX) {
    double r = 0;
    do {
      r += clock().deltaTime() * timing_.shrinkRate * animSpeed;
      const float u = static_cast<float>(r);
      const engine::Vec3 s = object().localScale();
      if (r > 1 || ornamentStep(clock(), stepsPerSecond))
        object().setLocalScale({engine::smoothStep(endScaleX, startScaleX, u), engine::smoothStep(endScaleY, startScaleY, u), s.z});
      co_await engine::NextFrame{};
    } while (r <= 1);
  }
  if (object().localScale().x <= startScaleX) {
    co_await engine::WaitSeconds{timing_.pause};
    animationFlag = true;
  }
}

// ---- Rotator ----

void Rotator::update() {
  const double t = clock().time();
  const double z = (stepsPerSecond > 0 ? stepOf(t, stepsPerSecond) / stepsPerSecond : t) * speed * dir;
  object().setLocalEulerAngles({0, 180, static_cast<float>(z)});
}

// ---- SwitchPanels ----

void SwitchPanels::awake() {
  if (auto* toggle = object().getComponent<engine::Toggle>())
    toggle->onValueChanged = [this](bool on) { OnToggleClick(on); };
}

void SwitchPanels::OnToggleClick(bool isActive) {
  if (Menu) Menu->setActive(isActive);
  if (Panel) Panel->setActive(!isActive);
}

// ---- Test ----

void Test::start() {
  engine::log::warning("hello");
  std::string text;
  for (engine::SceneObject* child : object().children()) {
    if (!child->getComponent<engine::Renderer>()) continue;
    text += child->name() + ":\n";
  }
  engine::log::warning(text);
}
