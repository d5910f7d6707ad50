#include "scenes/dev_bounce_scene.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Vec3;

// Clicks when its disc meets a rail.
class RailClick final : public engine::CopyableComponent<RailClick> {
 public:
  engine::AudioClip click;
  int hits = 0;
  void start() override {
    // Every disc starts with a push in its own direction, so the box is busy at once.
    auto* body = object().getComponent<engine::RigidBody>();
    const float angle = random().floatRange(0, 2 * engine::kPi);
    const float speed = random().floatRange(8, 20);
    if (body) body->setVelocity({std::cos(angle) * speed, std::sin(angle) * speed, 0});
  }
  void onCollisionEnter(const engine::Collision& collision) override {
    if (!collision.other || collision.other->tag() != "rail") return;
    ++hits;
    if (auto* source = object().getComponent<engine::AudioSource>()) source->playOneShot(click, 0.6f);
  }
};

engine::AudioClip makeClick() {
  auto data = std::make_shared<engine::AudioClipData>();
  data->name = "dev-click";
  const int n = engine::kSampleRate / 40;
  data->samples.resize(n);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / engine::kSampleRate;
    data->samples[i] = std::sin(2 * engine::kPi * 1800 * t) * std::exp(-t * 180) * 0.8f;
  }
  return data;
}

void addRail(engine::Scene& scene, const std::string& name, Vec3 position, Vec3 scale) {
  engine::SceneObject& rail = scene.createObject(name);
  rail.setTag("rail");
  rail.setPosition(position);
  rail.setLocalScale(scale);
  auto& r = rail.addComponent<engine::Renderer>();
  r.color = Color::rgb(96, 58, 30);
  auto& box = rail.addComponent<engine::BoxCollider>();
  box.restitution = 0.8f;
  box.friction = 0.05f;
}

}  // namespace

void buildDevBounceScene(engine::Scene& scene) {
  engine::Random& random = scene.runtime().random();
  const engine::AudioClip click = makeClick();

  engine::SceneObject& floor = scene.createObject("Floor");
  floor.setPosition({0, 0, 5});
  floor.setLocalScale({18, 18, 1});
  floor.addComponent<engine::Renderer>().color = Color::rgb(236, 214, 170);

  const float half = 9.0f;
  addRail(scene, "RailTop", {0, half + 0.5f, 1}, {20, 1, 1});
  addRail(scene, "RailBottom", {0, -half - 0.5f, 1}, {20, 1, 1});
  addRail(scene, "RailLeft", {-half - 0.5f, 0, 1}, {1, 18, 1});
  addRail(scene, "RailRight", {half + 0.5f, 0, 1}, {1, 18, 1});

  for (int i = 0; i < 12; ++i) {
    engine::SceneObject& disc = scene.createObject("Disc-" + std::to_string(i + 1));
    disc.setTag("disc");
    disc.setPosition({random.floatRange(-7, 7), random.floatRange(-7, 7), 0});
    disc.setLocalScale({1.2f, 1.2f, 1});
    auto& r = disc.addComponent<engine::Renderer>();
    r.color = i % 2 ? Color::rgb(250, 246, 236) : Color::rgb(40, 36, 34);
    auto& body = disc.addComponent<engine::RigidBody>();
    body.mass = 5.5f;
    body.drag = 0.05f;
    auto& circle = disc.addComponent<engine::CircleCollider>();
    circle.radius = 0.5f;
    circle.restitution = 0.9f;
    disc.addComponent<engine::AudioSource>();
    disc.addComponent<RailClick>().click = click;
  }

  engine::SceneObject& english = scene.createObject("EnglishLabel");
  english.setPosition({-14, 6, -1});
  auto& en = english.addComponent<engine::TextLabel>();
  en.text = "Carrom";
  en.height = 1.6f;
  en.color = Color::rgb(255, 240, 200);

  engine::SceneObject& arabic = scene.createObject("ArabicLabel");
  arabic.setPosition({14, 6, -1});
  auto& ar = arabic.addComponent<engine::TextLabel>();
  ar.text = "كيرم";
  ar.height = 1.6f;
  ar.color = Color::rgb(255, 240, 200);
}

}  // namespace scenes
