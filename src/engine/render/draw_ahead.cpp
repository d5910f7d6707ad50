#include "engine/render/draw_ahead.h"

#include "engine/scene/scene_object.h"

namespace engine {

namespace {
void appendHierarchy(const SceneObject& object, const DrawAhead& self, DrawList& scratch) {
  for (const auto& c : object.components()) {
    const auto* r = dynamic_cast<const Renderer*>(c.get());
    if (!r || r == &self || dynamic_cast<const DrawAhead*>(r) || !r->enabled()) continue;
    r->appendTo(scratch);
  }
  // A child the scene keeps inactive itself (the other language's caption) is not shown with it.
  for (const SceneObject* child : object.children())
    if (child->activeSelf()) appendHierarchy(*child, self, scratch);
}
}  // namespace

void DrawAhead::appendTo(DrawList& list) const {
  // The renderers append to a list's items: they are collected apart and moved to what is ahead.
  DrawList scratch;
  for (const SceneObject* o : objects)
    if (o) appendHierarchy(*o, *this, scratch);
  for (DrawItem& item : scratch.items) list.ahead.push_back(std::move(item));
}

}  // namespace engine
