#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {

namespace {
// The object's x and y axes (times scale) seen from the camera, projected on the board plane.
struct Basis {
  Vec2 right, up;
};
Basis projectedBasis(const SceneObject& o, Vec2 size) {
  const Mat3 r = o.worldRotation();
  const Vec3 s = o.lossyScale();
  const Vec3 right = r.apply({s.x * size.x, 0, 0});
  const Vec3 up = r.apply({0, s.y * size.y, 0});
  return {right.xy(), up.xy()};
}
}  // namespace

DrawItem Renderer::baseItem() const {
  const SceneObject& o = object();
  DrawItem item;
  const Vec3 p = o.position();
  const Basis b = projectedBasis(o, size);
  item.depth = p.z + depthOffset;
  item.order = o.id();
  item.center = p.xy();
  item.rotationRad = std::atan2(b.right.y, b.right.x);
  const float width = b.right.length();
  // A mirrored basis (turned over about x or y) shows the quad flipped.
  const float cross = b.right.x * b.up.y - b.right.y * b.up.x;
  const float height = b.up.length() * (cross < 0 ? -1.0f : 1.0f);
  item.size = {width, height};
  item.color = color;
  item.texture = texture;
  return item;
}

void Renderer::appendTo(DrawList& list) const {
  DrawItem item = baseItem();
  if (std::fabs(item.size.x) < 1e-6f || std::fabs(item.size.y) < 1e-6f) return;
  list.items.push_back(std::move(item));
}

void FilledImage::appendTo(DrawList& list) const {
  DrawItem item = baseItem();
  item.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (item.fillAmount <= 0 || std::fabs(item.size.x) < 1e-6f) return;
  list.items.push_back(std::move(item));
}

void TextLabel::appendTo(DrawList& list) const {
  if (text.empty()) return;
  DrawItem item = baseItem();
  item.kind = DrawKind::Text;
  item.text = text;
  item.textHeight = height * std::fabs(item.size.y);
  item.align = align;
  if (item.textHeight < 1e-6f) return;
  list.items.push_back(std::move(item));
}

void appendSceneDrawItems(const Scene& scene, DrawList& list) {
  for (const SceneObject* o : scene.objects()) {
    if (!o->activeInHierarchy()) continue;
    for (const auto& c : o->components()) {
      const auto* r = dynamic_cast<const Renderer*>(c.get());
      if (!r || !r->enabled()) continue;
      const size_t before = list.items.size();
      r->appendTo(list);
      // Counted within the object: an object appearing or going away earlier in the scene leaves
      // every other item as it was (the drawing backends keep what did not change).
      for (size_t i = before; i < list.items.size(); ++i) list.items[i].sequence = static_cast<uint32_t>(i - before);
    }
  }
}

void sortDrawList(DrawList& list) {
  // A total order (the sequence breaks the last ties), so an unstable sort gives the same
  // picture as a stable one without the stable sort's buffer every frame.
  std::sort(list.items.begin(), list.items.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
  });
}

}  // namespace engine
