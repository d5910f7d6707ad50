// DrawAhead: names objects a scene will show later, so that the drawing backend has their
// pictures and lines ready before they first show.
//
// A picture's first show costs its painting and upload, a line's its shaping: in a browser on a
// phone that is tens of milliseconds in the frame that shows it (a banner sliding in as a piece
// drops). Put on an active object, this component adds to each frame's DrawList::ahead the items
// of every shown renderer of the objects named (active or not) and of their children, as they
// would be drawn where they stand now, leaving out a child that is inactive itself (the other
// language's caption); the backend gets them ready a little at a time in frames
// with time to spare (SdlDrawer::prepareAhead). Name what is shown later at the size it is shown
// at (a template copied at its own scale, a hidden notice whose text is already set): a picture
// is uploaded at the level its size on screen takes, a line shaped at its height.
#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class SceneObject;

class DrawAhead final : public Renderer {
 public:
  // Borrowed: each must live as long as this component (in the same scene, never destroyed).
  std::vector<const SceneObject*> objects;

  DrawAhead() = default;
  DrawAhead(const DrawAhead&) = default;
  std::unique_ptr<Component> clone() const override { return std::make_unique<DrawAhead>(*this); }
  // Adds the named objects' items to `list.ahead` (never to what is drawn).
  void appendTo(DrawList& list) const override;
};

}  // namespace engine
