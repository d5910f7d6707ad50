/*
 * Builds the basic pieces of a screen out of scene objects and components. object() makes and
 * places each object here, while quad() and label() add what is drawn. button() and tapButton()
 * both get their face and captions from faceWithCaptions(); the first then adds a widget and the
 * second a trigger collider. Captions are appended to two lists the caller owns, so the caller can
 * later pair the English one with the Arabic one.
 */
#include "scenes/scene_kit.h"

#include "engine/physics/collider.h"
#include "engine/ui/button.h"

namespace scenes {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

SceneObject& object(engine::Scene& scene, const std::string& name, Vec3 position, SceneObject* parent) {
  SceneObject& o = scene.createObject(name, parent);
  if (parent) {
    // A child's position is in its parent's scaled space: under a parent stretched to a width of
    // 9, an x of 0.1 lands 0.9 units away.
    o.setLocalPosition(position);
  } else {
    o.setPosition(position);
  }
  return o;
}

engine::Renderer& quad(SceneObject& o, engine::TextureId texture, Vec3 scale, Color color) {
  // The size goes on the object itself, not on the renderer, so children added under it inherit
  // the stretch.
  o.setLocalScale(scale);
  auto& r = o.addComponent<engine::Renderer>();
  r.texture = texture;
  r.color = color;
  return r;
}

engine::TextLabel& label(engine::Scene& scene, const std::string& name, Vec3 position, const std::string& text,
                         float height, Color color, SceneObject* parent) {
  SceneObject& o = object(scene, name, position, parent);
  auto& l = o.addComponent<engine::TextLabel>();
  l.text = text;
  l.height = height;
  l.color = color;
  l.align = engine::TextAlign::Center;
  return l;
}

namespace {
SceneObject& faceWithCaptions(engine::Scene& scene, const std::string& name, Vec3 position, Vec3 scale,
                              engine::TextureId face, const std::string& english, const std::string& arabic,
                              std::vector<SceneObject*>& eng, std::vector<SceneObject*>& arab, SceneObject* parent,
                              Color captionColor) {
  SceneObject& b = object(scene, name, position, parent);
  quad(b, face, scale);
  SceneObject& holder = object(scene, name + "-Caption", {0, 0, -0.05f}, &b);
  // Cancels the face's stretch: on a 9 by 2.6 button the holder gets 1/9 and 1/2.6, and a caption
  // 2.6 * 0.45 = 1.17 tall is drawn at that height. The x and y scales must not be zero, and z is
  // left alone, so faces are expected to have a z scale of 1.
  holder.setLocalScale({1 / scale.x, 1 / scale.y, 1});
  // Both lists grow by one per call, so the same index in each gives the two captions of one
  // button.
  eng.push_back(&label(scene, name + "-En", {0, 0, 0}, english, scale.y * 0.45f, captionColor, &holder).object());
  arab.push_back(&label(scene, name + "-Ar", {0, 0, 0}, arabic, scale.y * 0.45f, captionColor, &holder).object());
  return b;
}
}  // namespace

SceneObject& button(engine::Scene& scene, const std::string& name, Vec3 position, Vec3 scale, engine::TextureId face,
                    const std::string& english, const std::string& arabic, std::vector<SceneObject*>& eng,
                    std::vector<SceneObject*>& arab, SceneObject* parent, Color captionColor) {
  SceneObject& b = faceWithCaptions(scene, name, position, scale, face, english, arabic, eng, arab, parent, captionColor);
  b.addComponent<engine::Button>();
  return b;
}

SceneObject& makeTappable(SceneObject& o) {
  auto& box = o.addComponent<engine::BoxCollider>();
  box.isTrigger = true;
  box.raycastTarget = true;
  return o;
}

SceneObject& tapButton(engine::Scene& scene, const std::string& name, Vec3 position, Vec3 scale, engine::TextureId face,
                       const std::string& english, const std::string& arabic, std::vector<SceneObject*>& eng,
                       std::vector<SceneObject*>& arab, SceneObject* parent, Color captionColor) {
  return makeTappable(faceWithCaptions(scene, name, position, scale, face, english, arabic, eng, arab, parent,
                                       captionColor));
}

SceneObject& blocker(engine::Scene& scene, const std::string& name, float depth, Color shade, SceneObject* parent) {
  // Larger than the view of any window shape (an aspect up to 3.5:1) without being huge.
  SceneObject& o = object(scene, name, {0, 0, depth}, parent);
  // Replaces the local position object() just gave a child with a world one, so the shade is
  // centred on the camera and `depth` is its world z wherever the parent stands.
  if (parent) o.setPosition({scene.camera().center.x, scene.camera().center.y, depth});
  // With a camera half height of 11.8 this gives 30.68 units of height against 23.6 in the
  // reference view, and a width of 107.38.
  const float h = 2.6f * scene.camera().halfHeight;
  quad(o, 0, {3.5f * h, h, 1}, shade);
  makeTappable(o);
  o.addComponent<engine::Button>();
  return o;
}

LabelPair labelPair(engine::Scene& scene, const std::string& name, Vec3 position, const std::string& english,
                    const std::string& arabic, float height, Color color, SceneObject* parent) {
  LabelPair p;
  // Both labels start visible on the same spot; the shop builders hand each pair to their
  // controller with addLabelPair.
  p.english = &label(scene, name + "-En", position, english, height, color, parent);
  p.arabic = &label(scene, name + "-Ar", position, arabic, height, color, parent);
  return p;
}

}  // namespace scenes
