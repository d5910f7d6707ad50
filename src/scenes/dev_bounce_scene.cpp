/*
 * Pens twelve discs inside four rails and leaves the motion to the engine. The builder gives each
 * disc a body, a circle collider, an audio source and a RailClick holding the shared knock clip,
 * while the rails get a box collider and no body. RailClick pushes its disc off in start() and
 * later picks out rail contacts by tag, so a rail without kDevRail would make no sound. Textures
 * are kept by name in the global library, so building the scene again reuses them.
 */
#include "scenes/dev_bounce_scene.h"

#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "frontend/tags.h"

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
    // Cosine and sine split the speed, so it stays as drawn in any direction: speed 10 at 30
    // degrees gives about (8.66, 5, 0). The zero z keeps the push in the plane of the box.
    const float angle = random().floatRange(0, 2 * engine::kPi);
    const float speed = random().floatRange(8, 20);
    if (body) body->setVelocity({std::cos(angle) * speed, std::sin(angle) * speed, 0});
  }
  void onCollisionEnter(const engine::Collision& collision) override {
    // Disc-to-disc contacts end here, since discs carry kDevDisc. A rail hit is counted even when
    // there is no audio source to play the clip.
    if (!collision.other || collision.other->tag() != tag::kDevRail) return;
    ++hits;
    if (auto* source = object().getComponent<engine::AudioSource>()) source->playOneShot(click, 0.6f);
  }
};

// The scene's pictures, painted once per process.
struct DevTextures {
  engine::TextureId wood, floor, white, black;
};

DevTextures paintTextures() {
  engine::TextureLibrary& lib = engine::TextureLibrary::global();
  // A zero id from find means the name is not in the library yet, and only then does paint() run.
  auto once = [&](const char* name, auto paint) {
    const engine::TextureId id = lib.find(name);
    return id ? id : lib.add(name, paint());
  };
  DevTextures t;
  t.wood = once("dev/wood", [] {
    return engine::makeWoodGrain(512, 64, Color::rgb(150, 92, 48), Color::rgb(92, 52, 24), 7);
  });
  t.floor = once("dev/floor", [] {
    return engine::makeGradient(256, 256, Color::rgb(244, 226, 186), Color::rgb(226, 200, 150),
                                engine::GradientAxis::TopToBottom);
  });
  t.white = once("dev/white", [] {
    return engine::makeDisc(128, Color::rgb(248, 242, 226), Color::rgb(214, 200, 170), 0.8f, 2);
  });
  t.black = once("dev/black", [] {
    return engine::makeDisc(128, Color::rgb(52, 46, 44), Color::rgb(26, 22, 20), 0.8f, 2);
  });
  return t;
}

void addRail(engine::Scene& scene, const std::string& name, Vec3 position, Vec3 scale, engine::TextureId wood) {
  engine::SceneObject& rail = scene.createObject(name);
  rail.setTag(tag::kDevRail);
  rail.setPosition(position);
  rail.setLocalScale(scale);
  auto& r = rail.addComponent<engine::Renderer>();
  r.texture = wood;
  auto& box = rail.addComponent<engine::BoxCollider>();
  box.restitution = 0.8f;
  box.friction = 0.05f;
}

}  // namespace

void buildDevBounceScene(engine::Scene& scene) {
  engine::Random& random = scene.runtime().random();
  const engine::AudioClip click = engine::knock("dev-rail-knock", 3);
  const DevTextures textures = paintTextures();

  engine::SceneObject& floor = scene.createObject("Floor");
  // Depth orders the layers, smaller z being nearer the viewer: floor 5, rails 1, discs 0, labels
  // -1.
  floor.setPosition({0, 0, 5});
  floor.setLocalScale({18, 18, 1});
  floor.addComponent<engine::Renderer>().texture = textures.floor;

  // The rails are one unit thick and centred at 9.5, which puts their inner faces at 9, the edge
  // of the 18-unit floor. Top and bottom are 20 long (18 + 1 + 1) to close the corners.
  const float half = 9.0f;
  addRail(scene, "RailTop", {0, half + 0.5f, 1}, {20, 1, 1}, textures.wood);
  addRail(scene, "RailBottom", {0, -half - 0.5f, 1}, {20, 1, 1}, textures.wood);
  addRail(scene, "RailLeft", {-half - 0.5f, 0, 1}, {1, 18, 1}, textures.wood);
  addRail(scene, "RailRight", {half + 0.5f, 0, 1}, {1, 18, 1}, textures.wood);

  for (int i = 0; i < 12; ++i) {
    engine::SceneObject& disc = scene.createObject("Disc-" + std::to_string(i + 1));
    disc.setTag(tag::kDevDisc);
    // A disc 1.2 wide centred at 7 reaches 7.6, so none starts inside a rail.
    disc.setPosition({random.floatRange(-7, 7), random.floatRange(-7, 7), 0});
    disc.setLocalScale({1.2f, 1.2f, 1});
    auto& r = disc.addComponent<engine::Renderer>();
    r.texture = i % 2 ? textures.white : textures.black;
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
