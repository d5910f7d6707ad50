// Painter: the procedural art kit. Every picture the game shows (board, pieces, flags, panels,
// arrows) is painted here at start-up into an engine::Image and handed to the TextureLibrary.
//
// Coordinates are image pixels: origin at the top-left corner of the image, x to the right, y
// down; pixel (i, j) covers [i, i+1) × [j, j+1) and is sampled at its centre (i+0.5, j+0.5).
// Shapes are antialiased: a pixel's coverage comes from its signed distance to the shape's edge,
// which gives an edge about one pixel wide. Painting blends "source over" in straight
// (not premultiplied) alpha. Everything is deterministic; noisy makers take a seed.
//
// Image makers leave their fully transparent pixels in the colour of the nearby shape (alpha 0),
// so a texture sampled with linear filtering does not grow a dark fringe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/painting_steps.h"

namespace engine {

// An axis-aligned rectangle in image pixels (top-left corner, size); fractional edges are
// antialiased.
struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// 0xAARRGGBB from a colour (components clamped to 0..1) and back.
uint32_t packColor(Color color);
Color unpackColor(uint32_t argb);
// `color` with its alpha replaced.
Color withAlpha(Color color, float alpha);
// Linear mix of two colours (all four components); t = 0 gives `from`, 1 gives `to`.
Color mixColor(Color from, Color to, float t);
// `color` with r, g, b multiplied by `factor` (alpha kept); above 1 lightens, clamped.
Color shadeColor(Color color, float factor);

// ---- Painting onto an existing image (source over, antialiased) ------------------------------

// Blends `color` into pixel (x, y) with `coverage` (0..1) times the colour's alpha. Pixels
// outside the image are ignored.
void blendPixel(Image& image, int x, int y, Color color, float coverage);
// A filled disc.
void fillCircle(Image& image, Vec2 center, float radius, Color color);
// A ring whose band runs from `outerRadius - thickness` to `outerRadius`.
void strokeRing(Image& image, Vec2 center, float outerRadius, float thickness, Color color);
// An arc of a ring with round ends: the band is `thickness` wide centred on `radius`, from
// angle `startRad` to `endRad` (radians, measured from +x towards +y, that is clockwise on the
// image because y points down; endRad > startRad).
void strokeArc(Image& image, Vec2 center, float radius, float thickness, float startRad, float endRad,
               Color color);
// A filled rectangle with rounded corners (radius clamped to half the shorter side; 0 gives
// square corners).
void fillRoundedRect(Image& image, PixelRect rect, float radius, Color color);
// The outline of a rounded rectangle: a band `thickness` wide just inside the rectangle's edge.
void strokeRoundedRect(Image& image, PixelRect rect, float radius, float thickness, Color color);
// A straight line `thickness` wide from a to b with round caps.
void drawLine(Image& image, Vec2 a, Vec2 b, float thickness, Color color);
// A filled polygon (even-odd rule), any winding, at least 3 points.
void fillPolygon(Image& image, std::span<const Vec2> points, Color color);
// A filled star with `points` tips on `outerRadius` and the notches on `outerRadius * innerRatio`.
// With rotationRad 0 the first tip points straight up; positive turns clockwise on the image.
void fillStar(Image& image, Vec2 center, float outerRadius, float innerRatio, int points, float rotationRad,
              Color color);
// A crescent: the disc of `radius` minus a disc of `radius * cutRatio` whose centre is moved by
// `radius * cutOffset` in the direction `facingRad` (0 = +x). The crescent opens towards
// `facingRad`.
void fillCrescent(Image& image, Vec2 center, float radius, float cutRatio, float cutOffset, float facingRad,
                  Color color);
// Draws `source` over `target` with its top-left corner at (x, y) (source over, no scaling).
void blitImage(Image& target, const Image& source, int x, int y);

// ---- Image makers -----------------------------------------------------------------------------

// A w × h image filled with `fill` (transparent by default).
Image makeBlankImage(int width, int height, Color fill = {0, 0, 0, 0});

// A game piece seen from above: a disc filling the size × size image (antialiased edge), lit
// from the top-left: `shading` 0 is flat, 1 strong (a soft highlight, a darker lower-right, a
// raised rim of colour `rim`). `rings` concentric grooves are cut into the face, as on carrom men.
Image makeDisc(int size, Color base, Color rim, float shading, int rings = 0);
// The same lighting and rim applied to a picture: `face` is scaled (bilinear) to cover the disc,
// cropping the longer side, and clipped to it. Used for flag-skinned strikers.
Image makeDiscFromImage(int size, const Image& face, Color rim, float shading);
// A white disc whose alpha falls off smoothly from the centre to the edge; tint it black for a
// drop shadow or in a colour for a glow. `hardness` 0 fades from the centre, 1 is nearly a solid
// disc with a soft edge.
Image makeSoftDisc(int size, float hardness);
// A ring touching the image's edges, `thickness` pixels wide, on transparency.
Image makeRing(int size, float thickness, Color color);
// A panel or button face: a rounded rectangle filling w × h with a vertical gradient from `top`
// to `bottom`, a `borderWidth`-pixel border in `border` just inside the edge (0: none) and a faint
// gloss on its upper half.
Image makeRoundedPanel(int width, int height, float radius, Color top, Color bottom, Color border,
                       float borderWidth);

enum class GradientAxis { TopToBottom, LeftToRight };
// A linear gradient over the whole image from `from` (top or left edge) to `to`.
Image makeGradient(int width, int height, Color from, Color to, GradientAxis axis);

// Horizontal stripes are stacked top to bottom (as in the flag of Germany); vertical stripes stand
// side by side from left to right (as in the flag of France).
enum class StripeDirection { Horizontal, Vertical };
// Equal stripes of `colors` in order (top first or left first). An empty list gives a
// transparent image.
Image makeStripes(int width, int height, const std::vector<Color>& colors, StripeDirection direction);

enum class FlagEmblem { None, Circle, Star, Crescent, CrescentAndStar, Cross, NordicCross, Diamond };

// A flag from parts, painted in this order: stripes, hoist triangle, emblem.
struct FlagDesign {
  std::vector<Color> stripes;             // at least one colour
  std::vector<float> stripeWeights;       // relative stripe sizes; empty = equal
  StripeDirection direction = StripeDirection::Horizontal;
  Color hoistColor{0, 0, 0, 0};           // a triangle on the hoist (left) side when alpha > 0
  float hoistDepth = 0.35f;               // how far its tip reaches, fraction of the width
  FlagEmblem emblem = FlagEmblem::None;
  Color emblemColor = Color::rgb(255, 255, 255);
  Color emblemSecondColor = Color::rgb(255, 255, 255);  // the star of CrescentAndStar
  Vec2 emblemCenter{0.5f, 0.5f};          // fractions of width and height from the top-left
  // Fraction of the height. Circle, Star, Crescent: the outer diameter. Cross: the arm span (bars
  // a quarter of it wide). NordicCross: four times the bar width (the bars run edge to edge).
  // Diamond: its height (it is 1.6 times as wide).
  float emblemSize = 0.5f;
};
// A flag filling w × h with a one-pixel darker edge so it reads against any background.
Image makeFlag(int width, int height, const FlagDesign& design);

// Wood: long grain running along x (growth rings, fine fibres, slow colour drift) between
// `light` and `dark`, opaque. Same seed, same wood. Pixels inside `coveredLater` (whole pixels:
// x and y from its left and top edges, up to but not including its right and bottom ones) are
// left `light`, unpainted: for wood that something opaque will cover there (each pixel of the
// rest is what it would be without it).
Image makeWoodGrain(int width, int height, Color light, Color dark, uint32_t seed, PixelRect coveredLater = {});
// The same wood as a painting in steps (bands of rows), for a page that paints it a part a frame.
PaintingSteps woodGrainInSteps(int width, int height, Color light, Color dark, uint32_t seed,
                               PixelRect coveredLater = {});
// The wood's rows [yBegin, yEnd) painted into `image` (filled with `light` before), of the
// image's whole size: each pixel is what makeWoodGrain gives there. Touches only those rows.
void paintWoodGrainRows(Image& image, Color light, Color dark, uint32_t seed, PixelRect coveredLater, int yBegin,
                        int yEnd);

// A flat aim arrow pointing to +x: the shaft starts at the left edge, the head's tip touches the
// right edge at mid-height. On a quad with rotation θ (counter-clockwise in the world) it points
// along (cos θ, sin θ).
Image makeArrow(int width, int height, Color color);

// ---- Painting many pictures at start-up ------------------------------------------------------

// One picture to register under `name`; `make` must be self-contained (it may run on another
// thread). `id` receives the texture's id.
struct PaintJob {
  std::string name;
  std::function<Image()> make;
  TextureId* id = nullptr;
  // A long picture in steps, in place of `make` (see TextureLibrary::addLazyInSteps).
  std::function<PaintingSteps()> steps;
};

// Registers every job's picture in TextureLibrary::global(), painting only those the library
// does not have yet, spread over the machine's cores. Ids are given in the jobs' order, so they
// are the same whatever the number of cores.
void paintOnce(std::vector<PaintJob>& jobs);
// Registers every job's picture in TextureLibrary::global() without painting it: each is painted
// (or read from the asset cache) when it is first drawn or its pixels are asked for, so start-up
// pays only for what the first frames show. Names the library has keep their entries; ids are
// given in the jobs' order, as by paintOnce.
void paintWhenNeeded(std::vector<PaintJob>& jobs);

}  // namespace engine
