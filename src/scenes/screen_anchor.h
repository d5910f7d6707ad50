// ScreenAnchor: keeps a screen's object as far from the view's edges as it is from the reference
// view's (38.4 × 21.6 at 16:9, or a screen's own reference), along the axes it is anchored on.
// On a wider window a left- or right-anchored object moves out with its edge, on a taller one a
// top- or bottom-anchored object does; objects anchored on neither axis stay centred. So every
// screen keeps its menus at the window's edges from 4:3 to 21:9, and nothing leaves the view.
#pragma once

#include <initializer_list>
#include <string_view>

#include "engine/core/math.h"
#include "engine/scene/scene.h"
#include "engine/scene/component.h"

namespace scenes {

class ScreenAnchor final : public engine::Component {
 public:
  static constexpr int kBySide = 2;
  int horizontal = 0;  // -1 the left edge, +1 the right edge, 0 neither, kBySide the side it stands on
  int vertical = 0;    // -1 the bottom edge, +1 the top edge, 0 neither
  // A side panel's share (0 to 1) of the width its edge gains on a wider window: the object
  // moves out by that gain less half the share, so it stays in the middle of the widened panel,
  // and one that `stretches` (the panel itself, its frame, its shade) grows by the share.
  float widen = 0;
  bool stretches = false;

  void start() override { place(); }
  // After every update, so a place the game's code gives the object (in the reference view) is
  // shifted in the same frame.
  void lateUpdate() override { place(); }
  // Moves the object for the camera's viewport now (a no-op when it is already there).
  void place();
  // How far it stands from its place in the reference view.
  engine::Vec2 shift() const { return applied_; }

 private:
  engine::Vec2 applied_{};  // the shift given to the place the object had in the reference view
  engine::Vec3 placed_{};   // where this anchor put it last; anywhere else, code placed it anew
  float grown_ = 0;         // the width this anchor added to the object's x scale
  float scaledTo_ = 0;      // the x scale it gave; any other, code scaled it anew
};

// Anchors `o` (a top-level object of its scene) to the view's edges; returns it.
engine::SceneObject& anchor(engine::SceneObject& o, int horizontal, int vertical);
// Anchors every object of the scene that stands beyond `halfWidth` of the middle (and is not
// under one that does) to its side's edge: a screen whose middle holds a square play area and
// whose sides hold panels, which take `widen` of the width a wider window gives their side.
void anchorSides(engine::Scene& scene, float halfWidth, float widen = 0);
// Anchors the scene's top-level objects of these names, active or not, and both labels of a
// label pair of that name (name-En, name-Ar).
void anchorNamed(engine::Scene& scene, std::initializer_list<std::string_view> names, int horizontal, int vertical);

}  // namespace scenes
