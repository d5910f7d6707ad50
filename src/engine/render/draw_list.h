// DrawList: what one frame shows, collected from the active scene's renderer components and
// handed to a drawing backend. Items are in world space; the backend maps them through the
// camera. Sorted back to front: larger z first (farther from the camera), then creation order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine {

enum class DrawKind { Quad, Text };

// Added to the depth of the survivors' screen-space layer, which lies above every scene.
inline constexpr float kScreenLayerDepth = -10000.0f;
enum class TextAlign { Center, Left, Right };
// A text's line height (its Latin face's ascent + descent, what `textHeight` measures) for a
// font size of 1: Noto Sans's 1.069 + 0.293 em. A font size in pixels, as a page's CSS states it,
// is the line height divided by this.
inline constexpr float kLineHeightPerFontSize = 1.362f;
// The smallest font size the game shows a text at, in the window's own pixels (a page's CSS
// pixels; the output has `pixelRatio` of its pixels to each): readable on a phone held sideways.
inline constexpr float kSmallestFontSize = 11.0f;
// That size as the line height of the output's pixels (see Runtime::setTextFloor).
inline constexpr float smallestLinePixels(float pixelRatio) {
  return kSmallestFontSize * kLineHeightPerFontSize * pixelRatio;
}

struct DrawItem {
  DrawKind kind = DrawKind::Quad;
  float depth = 0;          // world z
  uint64_t order = 0;       // creation order of the object (unique), breaks depth ties
  uint32_t sequence = 0;    // place among its object's items as collected, breaks ties within one object
  Vec2 center;              // world position of the item's centre (Quad) or anchor (Text)
  Vec2 size{1, 1};          // Quad: full width and height in world units (signed: negative flips)
  float rotationRad = 0;    // about z, counter-clockwise
  Color color;              // tint (multiplies the texture)
  TextureId texture = 0;    // 0: plain colour
  float fillAmount = 1;     // Quad: 0..1, the part shown from the left edge
  // Text only: the string (UTF-8), its line height in world units and its alignment.
  std::string text;
  float textHeight = 1;
  TextAlign align = TextAlign::Center;

  bool operator==(const DrawItem&) const = default;
};

struct DrawList {
  Color clearColor = Color::rgb(20, 24, 28);
  std::vector<DrawItem> items;
  // Not drawn: items the scene will show later (a banner copied from a template, a notice), as
  // they would be drawn, so that a backend can have their pictures and lines ready before their
  // first show, in frames with time to spare. Unsorted.
  std::vector<DrawItem> ahead;
  void clear() {
    items.clear();
    ahead.clear();
  }

  // Two lists show the same frame; what is named ahead shows nothing.
  bool operator==(const DrawList& other) const { return clearColor == other.clearColor && items == other.items; }
};

}  // namespace engine
