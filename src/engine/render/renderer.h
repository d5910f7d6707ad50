// Renderer components: what an object shows. A renderer's enabled flag is "shown"; hiding it
// keeps the object active. Quads are a unit square scaled by the object's world scale (times
// `size`), placed and turned by the object's world transform; drawn back to front by z.
#pragma once

#include <string>

#include "engine/render/draw_list.h"
#include "engine/scene/component.h"

namespace engine {

class Renderer : public Component {
 public:
  Color color;             // the material colour; tints the texture
  TextureId texture = 0;   // the main texture; 0 draws plain colour
  Vec2 size{1, 1};         // local quad size before the object's scale
  float depthOffset = 0;   // added to the object's z when sorting

  bool shown() const { return enabled(); }
  void setShown(bool shown) { setEnabled(shown); }

  Renderer() = default;
  Renderer(const Renderer&) = default;
  std::unique_ptr<Component> clone() const override { return std::make_unique<Renderer>(*this); }
  // Appends this renderer's items for the frame.
  virtual void appendTo(DrawList& list) const;

 protected:
  DrawItem baseItem() const;
};

// A quad shown from its left edge up to `fillAmount` (0 to 1) of its width.
class FilledImage final : public Renderer {
 public:
  float fillAmount = 1;
  FilledImage() = default;
  FilledImage(const FilledImage&) = default;
  std::unique_ptr<Component> clone() const override { return std::make_unique<FilledImage>(*this); }
  void appendTo(DrawList& list) const override;
};

// A line of text shown in the world (UTF-8; Arabic is shaped and runs right to left).
class TextLabel final : public Renderer {
 public:
  std::string text;
  float height = 1;        // line height in world units, before the object's y scale
  TextAlign align = TextAlign::Center;
  TextLabel() = default;
  TextLabel(const TextLabel&) = default;
  std::unique_ptr<Component> clone() const override { return std::make_unique<TextLabel>(*this); }
  void appendTo(DrawList& list) const override;
};

// Gathers the shown renderers of every active object of `scene`, unsorted.
void appendSceneDrawItems(const class Scene& scene, DrawList& list);
// Back to front: larger depth first, then creation order.
void sortDrawList(DrawList& list);

}  // namespace engine
