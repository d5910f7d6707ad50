#include "engine/render/painter.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/background.h"

namespace engine {
namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Coverage of a pixel whose centre is `distance` pixels outside the edge (negative inside): a
// linear ramp one pixel wide centred on the edge.
float coverageFromDistance(float distance) { return clamp01(0.5f - distance); }

float smooth01(float t) {
  t = clamp01(t);
  return t * t * (3 - 2 * t);
}

// Paints every pixel near the shape: `sdf(x, y)` is the signed distance in pixels from a point to
// the shape's edge, `shade(x, y)` the colour there. Only the box [x0, x1) × [y0, y1) (grown by
// one pixel for the soft edge) is visited.
template <class Sdf, class Shade>
void paintShape(Image& image, float x0, float y0, float x1, float y1, Sdf sdf, Shade shade) {
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
  const int ix1 = std::min(image.width, static_cast<int>(std::ceil(x1)) + 1);
  const int iy1 = std::min(image.height, static_cast<int>(std::ceil(y1)) + 1);
  // Tiles of pixels: every distance used here changes by at most one pixel per pixel moved, so a
  // tile whose centre lies farther outside than the tile's half-diagonal has no covered pixel and
  // is skipped whole (thin outlines round a large box cost their outline, not their box), and one
  // whose centre lies as far inside is covered whole, with no distance to work out per pixel (a
  // large panel costs its shading, not its shape). The margin keeps rounding from mattering.
  constexpr int kTile = 8;
  const float reach = (kTile - 1) * 0.5f * 1.41422f + 0.5f;
  const float inside = -(reach + 0.01f);
  for (int ty = iy0; ty < iy1; ty += kTile) {
    const int tyEnd = std::min(iy1, ty + kTile);
    for (int tx = ix0; tx < ix1; tx += kTile) {
      const int txEnd = std::min(ix1, tx + kTile);
      const float centre = sdf((tx + txEnd) * 0.5f, (ty + tyEnd) * 0.5f);
      if (centre > reach) continue;
      const bool covered = centre < inside;
      for (int y = ty; y < tyEnd; ++y) {
        for (int x = tx; x < txEnd; ++x) {
          const float px = x + 0.5f, py = y + 0.5f;
          if (covered) {
            // Wholly covered by an opaque colour, the pixel becomes that colour whatever it was.
            const Color color = shade(px, py);
            if (color.a >= 1) image.pixels[static_cast<size_t>(y) * image.width + x] = packColor(color);
            else blendPixel(image, x, y, color, 1.0f);
            continue;
          }
          const float coverage = coverageFromDistance(sdf(px, py));
          if (coverage > 0) blendPixel(image, x, y, shade(px, py), coverage);
        }
      }
    }
  }
}

template <class Sdf>
void paintSolid(Image& image, float x0, float y0, float x1, float y1, Sdf sdf, Color color) {
  paintShape(image, x0, y0, x1, y1, sdf, [color](float, float) { return color; });
}

float roundedRectDistance(float px, float py, PixelRect r, float radius) {
  radius = std::clamp(radius, 0.0f, 0.5f * std::min(r.width, r.height));
  const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
  const float qx = std::abs(px - cx) - (r.width * 0.5f - radius);
  const float qy = std::abs(py - cy) - (r.height * 0.5f - radius);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float segmentDistance(float px, float py, Vec2 a, Vec2 b) {
  const float abx = b.x - a.x, aby = b.y - a.y;
  const float lengthSq = abx * abx + aby * aby;
  float t = lengthSq > 0 ? ((px - a.x) * abx + (py - a.y) * aby) / lengthSq : 0;
  t = clamp01(t);
  return std::hypot(px - (a.x + abx * t), py - (a.y + aby * t));
}

// Signed distance to a polygon: distance to the nearest edge, negative inside (even-odd).
float polygonDistance(float px, float py, std::span<const Vec2> pts) {
  float best = 1e30f;
  bool inside = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    best = std::min(best, segmentDistance(px, py, pts[j], pts[i]));
    const bool crosses = (pts[i].y > py) != (pts[j].y > py);
    if (crosses && px < (pts[j].x - pts[i].x) * (py - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
      inside = !inside;
  }
  return inside ? -best : best;
}

void polygonBounds(std::span<const Vec2> pts, float& x0, float& y0, float& x1, float& y1) {
  x0 = y0 = 1e30f;
  x1 = y1 = -1e30f;
  for (const Vec2& p : pts) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
}

std::vector<Vec2> starPoints(Vec2 center, float outerRadius, float innerRatio, int points, float rotationRad) {
  std::vector<Vec2> pts;
  points = std::max(points, 2);
  for (int i = 0; i < points * 2; ++i) {
    const float radius = (i % 2 == 0) ? outerRadius : outerRadius * innerRatio;
    // Up is -y on the image; growing angles turn clockwise on screen.
    const float angle = rotationRad - kPi * 0.5f + static_cast<float>(i) * kPi / static_cast<float>(points);
    pts.push_back({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
  }
  return pts;
}

// Bilinear sample of `image` at a point in its pixel coordinates (edges clamp).
Color sampleBilinear(const Image& image, float x, float y) {
  if (image.width <= 0 || image.height <= 0) return {0, 0, 0, 0};
  const float fx = std::clamp(x - 0.5f, 0.0f, static_cast<float>(image.width - 1));
  const float fy = std::clamp(y - 0.5f, 0.0f, static_cast<float>(image.height - 1));
  const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  const Color top = mixColor(unpackColor(image.at(x0, y0)), unpackColor(image.at(x1, y0)), tx);
  const Color bottom = mixColor(unpackColor(image.at(x0, y1)), unpackColor(image.at(x1, y1)), tx);
  return mixColor(top, bottom, ty);
}

// A small integer hash: the wood's only source of randomness, identical on every platform.
uint32_t hash3(uint32_t seed, int32_t x, int32_t y) {
  uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

float valueNoise(uint32_t seed, float x, float y) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = smooth01(x - fx), ty = smooth01(y - fy);
  auto corner = [&](int dx, int dy) { return static_cast<float>(hash3(seed, ix + dx, iy + dy) >> 8) / 16777216.0f; };
  const float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * tx;
  const float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * tx;
  return top + (bottom - top) * ty;
}

// Fractal noise in [0, 1): four octaves of value noise.
float fractalNoise(uint32_t seed, float x, float y) {
  float sum = 0, amplitude = 0.5f, total = 0;
  for (int octave = 0; octave < 4; ++octave) {
    sum += valueNoise(seed + static_cast<uint32_t>(octave) * 101u, x, y) * amplitude;
    total += amplitude;
    x *= 2.03f;
    y *= 2.03f;
    amplitude *= 0.5f;
  }
  return sum / total;
}

// The lit disc shared by the piece makers. `face(u, v)` gives the face colour at a point in
// disc units (-1..1, y down).
template <class Face>
Image paintLitDisc(int size, Color rim, float shading, int rings, Face face) {
  size = std::max(size, 1);
  Image image = makeBlankImage(size, size, withAlpha(rim, 0));
  const float c = size * 0.5f;
  const float radius = std::max(size * 0.5f - 0.6f, 0.5f);
  const float rimWidth = 0.13f;                 // of the radius
  const float faceEdge = 1.0f - rimWidth;
  const float pixel = 1.0f / radius;            // one pixel in disc units
  // Light from the top-left, a little in front.
  const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
  const float lightFlat = lz;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f - c) / radius, v = (y + 0.5f - c) / radius;
      const float r = std::hypot(u, v);
      const float coverage = coverageFromDistance((r - 1.0f) * radius);
      if (coverage <= 0) continue;
      // Face: gently domed. Rim: a bevel whose normal tips outwards towards the edge.
      const float rimT = smooth01((r - faceEdge) / rimWidth);
      const float tilt = (r < faceEdge) ? 0.22f * r : 0.22f * faceEdge + 0.6f * rimT;
      const float nx = r > 0 ? u / r * tilt : 0, ny = r > 0 ? v / r * tilt : 0;
      const float nz = std::sqrt(std::max(0.0f, 1.0f - tilt * tilt));
      const float light = (nx * lx + ny * ly + nz * lz) - lightFlat;
      float brightness = 1.0f + shading * 1.6f * light;
      // A darker line where face meets rim, and a lip of light on the rim's upper-left.
      const float seam = std::exp(-std::pow((r - faceEdge) / (1.2f * pixel + 0.012f), 2.0f));
      brightness *= 1.0f - shading * 0.35f * seam;
      Color colour = mixColor(face(u, v), rim, smooth01((r - faceEdge + 0.5f * pixel) / pixel));
      // Grooves cut into the face: a dark line with a light line beside it.
      for (int k = 1; k <= rings; ++k) {
        const float ringR = faceEdge * static_cast<float>(k) / static_cast<float>(rings + 1);
        const float width = std::max(0.9f * pixel, 0.035f);
        const float dark = std::exp(-std::pow((r - ringR) / width, 2.0f));
        const float lit = std::exp(-std::pow((r - ringR - width * 1.6f) / width, 2.0f));
        brightness *= 1.0f - 0.35f * dark + 0.12f * lit;
      }
      colour = shadeColor(colour, brightness);
      // Soft specular highlight towards the light.
      const float hx = u + 0.38f, hy = v + 0.42f;
      const float highlight = std::exp(-(hx * hx + hy * hy) / 0.10f) * shading * 0.45f;
      colour = mixColor(colour, withAlpha(Color{1, 1, 1, 1}, colour.a), highlight);
      blendPixel(image, x, y, colour, coverage);
    }
  }
  return image;
}

}  // namespace

uint32_t packColor(Color c) {
  // Rounds half up, as lround does for these non-negative values, without the library call.
  auto byte = [](float v) { return static_cast<uint32_t>(clamp01(v) * 255.0f + 0.5f); };
  return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

Color unpackColor(uint32_t p) {
  return Color::rgb(static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255), static_cast<int>(p & 255),
                    static_cast<int>(p >> 24));
}

Color withAlpha(Color c, float alpha) {
  c.a = alpha;
  return c;
}

Color mixColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color shadeColor(Color c, float f) { return {clamp01(c.r * f), clamp01(c.g * f), clamp01(c.b * f), c.a}; }

void blendPixel(Image& image, int x, int y, Color color, float coverage) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  const float sa = clamp01(color.a * coverage);
  if (sa <= 0) return;
  uint32_t& pixel = image.pixels[static_cast<size_t>(y) * image.width + x];
  const Color d = unpackColor(pixel);
  const float keep = d.a * (1 - sa);
  const float outA = sa + keep;
  // Over a transparent pixel the result takes the source colour outright.
  const Color out{(color.r * sa + d.r * keep) / outA, (color.g * sa + d.g * keep) / outA,
                  (color.b * sa + d.b * keep) / outA, outA};
  pixel = packColor(out);
}

void fillCircle(Image& image, Vec2 c, float radius, Color color) {
  paintSolid(image, c.x - radius, c.y - radius, c.x + radius, c.y + radius,
             [=](float x, float y) { return std::hypot(x - c.x, y - c.y) - radius; }, color);
}

void strokeRing(Image& image, Vec2 c, float outerRadius, float thickness, Color color) {
  const float middle = outerRadius - thickness * 0.5f;
  paintSolid(image, c.x - outerRadius, c.y - outerRadius, c.x + outerRadius, c.y + outerRadius,
             [=](float x, float y) { return std::abs(std::hypot(x - c.x, y - c.y) - middle) - thickness * 0.5f; },
             color);
}

void strokeArc(Image& image, Vec2 c, float radius, float thickness, float startRad, float endRad, Color color) {
  const float span = std::min(endRad - startRad, 2 * kPi);
  const Vec2 e1{c.x + radius * std::cos(startRad), c.y + radius * std::sin(startRad)};
  const Vec2 e2{c.x + radius * std::cos(startRad + span), c.y + radius * std::sin(startRad + span)};
  const float outer = radius + thickness;
  paintSolid(
      image, c.x - outer, c.y - outer, c.x + outer, c.y + outer,
      [=](float x, float y) {
        const float angle = std::atan2(y - c.y, x - c.x);
        const float along = std::fmod(angle - startRad + 4 * kPi, 2 * kPi);
        if (along <= span) return std::abs(std::hypot(x - c.x, y - c.y) - radius) - thickness * 0.5f;
        const float cap = std::min(std::hypot(x - e1.x, y - e1.y), std::hypot(x - e2.x, y - e2.y));
        return cap - thickness * 0.5f;
      },
      color);
}

void fillRoundedRect(Image& image, PixelRect r, float radius, Color color) {
  paintSolid(image, r.x, r.y, r.x + r.width, r.y + r.height,
             [=](float x, float y) { return roundedRectDistance(x, y, r, radius); }, color);
}

void strokeRoundedRect(Image& image, PixelRect r, float radius, float thickness, Color color) {
  paintSolid(image, r.x, r.y, r.x + r.width, r.y + r.height,
             [=](float x, float y) {
               const float d = roundedRectDistance(x, y, r, radius);
               return std::max(d, -(d + thickness));
             },
             color);
}

void drawLine(Image& image, Vec2 a, Vec2 b, float thickness, Color color) {
  const float h = thickness * 0.5f;
  paintSolid(image, std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
             std::max(a.y, b.y) + h, [=](float x, float y) { return segmentDistance(x, y, a, b) - h; }, color);
}

void fillPolygon(Image& image, std::span<const Vec2> points, Color color) {
  if (points.size() < 3) return;
  float x0, y0, x1, y1;
  polygonBounds(points, x0, y0, x1, y1);
  paintSolid(image, x0, y0, x1, y1, [points](float x, float y) { return polygonDistance(x, y, points); }, color);
}

void fillStar(Image& image, Vec2 center, float outerRadius, float innerRatio, int points, float rotationRad,
              Color color) {
  const std::vector<Vec2> pts = starPoints(center, outerRadius, innerRatio, points, rotationRad);
  fillPolygon(image, pts, color);
}

void fillCrescent(Image& image, Vec2 c, float radius, float cutRatio, float cutOffset, float facingRad,
                  Color color) {
  const Vec2 cut{c.x + std::cos(facingRad) * radius * cutOffset, c.y + std::sin(facingRad) * radius * cutOffset};
  const float cutRadius = radius * cutRatio;
  paintSolid(image, c.x - radius, c.y - radius, c.x + radius, c.y + radius,
             [=](float x, float y) {
               const float outer = std::hypot(x - c.x, y - c.y) - radius;
               const float inner = std::hypot(x - cut.x, y - cut.y) - cutRadius;
               return std::max(outer, -inner);
             },
             color);
}

void blitImage(Image& target, const Image& source, int x, int y) {
  for (int sy = 0; sy < source.height; ++sy)
    for (int sx = 0; sx < source.width; ++sx) blendPixel(target, x + sx, y + sy, unpackColor(source.at(sx, sy)), 1);
}

Image makeBlankImage(int width, int height, Color fill) {
  Image image;
  image.width = std::max(width, 0);
  image.height = std::max(height, 0);
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, packColor(fill));
  return image;
}

Image makeDisc(int size, Color base, Color rim, float shading, int rings) {
  return paintLitDisc(size, rim, shading, rings, [base](float, float) { return base; });
}

Image makeDiscFromImage(int size, const Image& face, Color rim, float shading) {
  // Cover the disc's square with the picture, cropping the longer side around its centre.
  const float scale = std::min(static_cast<float>(face.width), static_cast<float>(face.height)) / 2.0f;
  const float cx = face.width * 0.5f, cy = face.height * 0.5f;
  return paintLitDisc(size, rim, shading, 0, [&](float u, float v) {
    Color colour = sampleBilinear(face, cx + u * scale, cy + v * scale);
    colour.a = 1;
    return colour;
  });
}

Image makeSoftDisc(int size, float hardness) {
  size = std::max(size, 1);
  Image image = makeBlankImage(size, size, Color{1, 1, 1, 0});
  const float c = size * 0.5f;
  const float knee = clamp01(hardness) * 0.95f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float r = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
      if (r >= 1) continue;
      const float t = r <= knee ? 0 : (r - knee) / (1 - knee);
      const float alpha = 1 - smooth01(t);
      image.pixels[static_cast<size_t>(y) * size + x] = packColor({1, 1, 1, alpha * alpha});
    }
  }
  return image;
}

Image makeRing(int size, float thickness, Color color) {
  Image image = makeBlankImage(size, size, withAlpha(color, 0));
  const float c = size * 0.5f;
  strokeRing(image, {c, c}, c - 0.5f, thickness, color);
  return image;
}

Image makeRoundedPanel(int width, int height, float radius, Color top, Color bottom, Color border,
                       float borderWidth) {
  Image image = makeBlankImage(width, height, withAlpha(borderWidth > 0 ? border : top, 0));
  const PixelRect outer{0.5f, 0.5f, width - 1.0f, height - 1.0f};
  const float h = std::max(1.0f, static_cast<float>(height));
  // The colour only changes from row to row: each row's, at its pixels' centre, worked out once.
  std::vector<Color> rows(static_cast<size_t>(std::max(height, 0)));
  for (int y = 0; y < height; ++y) {
    const float t = clamp01((static_cast<float>(y) + 0.5f) / h);
    // A gloss on the upper half that fades out towards the middle.
    const float gloss = t < 0.5f ? 0.14f * (1 - t / 0.5f) : 0;
    rows[static_cast<size_t>(y)] = mixColor(mixColor(top, bottom, t), withAlpha(Color{1, 1, 1, 1}, top.a), gloss);
  }
  paintShape(
      image, 0, 0, static_cast<float>(width), static_cast<float>(height),
      [=](float x, float y) { return roundedRectDistance(x, y, outer, radius); },
      [&rows](float, float y) { return rows[static_cast<size_t>(y)]; });
  if (borderWidth > 0) strokeRoundedRect(image, outer, radius, borderWidth, border);
  return image;
}

Image makeGradient(int width, int height, Color from, Color to, GradientAxis axis) {
  Image image = makeBlankImage(width, height);
  const bool vertical = axis == GradientAxis::TopToBottom;
  const int steps = vertical ? height : width;
  // One colour per row (or column), worked out once: a backdrop is a few hundred of them over
  // a few hundred thousand pixels.
  std::vector<uint32_t> colors(static_cast<size_t>(std::max(steps, 0)));
  for (int i = 0; i < steps; ++i) {
    const float t = steps > 1 ? static_cast<float>(i) / static_cast<float>(steps - 1) : 0;
    colors[static_cast<size_t>(i)] = packColor(mixColor(from, to, t));
  }
  for (int y = 0; y < height; ++y) {
    uint32_t* row = image.pixels.data() + static_cast<size_t>(y) * width;
    if (vertical) std::fill(row, row + width, colors[static_cast<size_t>(y)]);
    else std::copy(colors.begin(), colors.end(), row);
  }
  return image;
}

namespace {
// Paints weighted stripes over the whole image with antialiased boundaries.
void paintStripes(Image& image, const std::vector<Color>& colors, const std::vector<float>& weights,
                  StripeDirection direction) {
  if (colors.empty()) return;
  float total = 0;
  for (size_t i = 0; i < colors.size(); ++i) total += i < weights.size() ? std::max(weights[i], 0.0f) : 1.0f;
  if (total <= 0) return;
  const bool horizontal = direction == StripeDirection::Horizontal;
  const float length = static_cast<float>(horizontal ? image.height : image.width);
  float start = 0;
  for (size_t i = 0; i < colors.size(); ++i) {
    const float w = (i < weights.size() ? std::max(weights[i], 0.0f) : 1.0f) / total * length;
    // The first and last stripes reach past the edges so the border pixels are fully covered.
    const float a = i == 0 ? -2.0f : start, b = i + 1 == colors.size() ? length + 2 : start + w;
    const PixelRect band = horizontal ? PixelRect{-2, a, image.width + 4.0f, b - a}
                                      : PixelRect{a, -2, b - a, image.height + 4.0f};
    fillRoundedRect(image, band, 0, colors[i]);
    start += w;
  }
}
}  // namespace

Image makeStripes(int width, int height, const std::vector<Color>& colors, StripeDirection direction) {
  Image image = makeBlankImage(width, height, colors.empty() ? Color{0, 0, 0, 0} : withAlpha(colors.front(), 0));
  paintStripes(image, colors, {}, direction);
  return image;
}

Image makeFlag(int width, int height, const FlagDesign& d) {
  Image image = makeBlankImage(width, height, d.stripes.empty() ? Color{0, 0, 0, 0} : withAlpha(d.stripes.front(), 0));
  paintStripes(image, d.stripes, d.stripeWeights, d.direction);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  if (d.hoistColor.a > 0) {
    const Vec2 tri[] = {{-1, -1}, {d.hoistDepth * w, h * 0.5f}, {-1, h + 1}};
    fillPolygon(image, tri, d.hoistColor);
  }
  const Vec2 c{d.emblemCenter.x * w, d.emblemCenter.y * h};
  const float radius = d.emblemSize * h * 0.5f;
  switch (d.emblem) {
    case FlagEmblem::None:
      break;
    case FlagEmblem::Circle:
      fillCircle(image, c, radius, d.emblemColor);
      break;
    case FlagEmblem::Star:
      fillStar(image, c, radius, 0.382f, 5, 0, d.emblemColor);
      break;
    case FlagEmblem::Crescent:
      fillCrescent(image, c, radius, 0.8f, 0.3f, 0, d.emblemColor);
      break;
    case FlagEmblem::CrescentAndStar:
      fillCrescent(image, c, radius, 0.8f, 0.3f, 0, d.emblemColor);
      fillStar(image, {c.x + radius * 0.62f, c.y}, radius * 0.36f, 0.382f, 5, -kPi * 0.5f, d.emblemSecondColor);
      break;
    case FlagEmblem::Cross: {
      const float bar = radius * 0.5f;
      fillRoundedRect(image, {c.x - radius, c.y - bar * 0.5f, radius * 2, bar}, 0, d.emblemColor);
      fillRoundedRect(image, {c.x - bar * 0.5f, c.y - radius, bar, radius * 2}, 0, d.emblemColor);
      break;
    }
    case FlagEmblem::NordicCross: {
      const float bar = radius * 0.5f;
      fillRoundedRect(image, {-2, c.y - bar * 0.5f, w + 4, bar}, 0, d.emblemColor);
      fillRoundedRect(image, {c.x - bar * 0.5f, -2, bar, h + 4}, 0, d.emblemColor);
      break;
    }
    case FlagEmblem::Diamond: {
      const Vec2 pts[] = {{c.x - radius * 1.6f, c.y}, {c.x, c.y - radius}, {c.x + radius * 1.6f, c.y}, {c.x, c.y + radius}};
      fillPolygon(image, pts, d.emblemColor);
      break;
    }
  }
  strokeRoundedRect(image, {0, 0, w, h}, 0, 1, Color{0, 0, 0, 0.28f});
  return image;
}

void paintWoodGrainRows(Image& image, Color light, Color dark, uint32_t seed, PixelRect coveredLater, int yBegin,
                        int yEnd) {
  const int width = image.width, height = image.height;
  const float ringSpacing = std::max(6.0f, static_cast<float>(height) / 16.0f);
  const int skipX0 = static_cast<int>(coveredLater.x), skipY0 = static_cast<int>(coveredLater.y);
  const int skipX1 = skipX0 + static_cast<int>(coveredLater.width), skipY1 = skipY0 + static_cast<int>(coveredLater.height);
  for (int y = std::max(yBegin, 0); y < std::min(yEnd, height); ++y) {
    const bool rowCovered = y >= skipY0 && y < skipY1;
    for (int x = 0; x < width; ++x) {
      if (rowCovered && x >= skipX0 && x < skipX1) {
        x = skipX1 - 1;
        continue;
      }
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      // Growth rings: lines along x, bent by slow noise into long arches, so the grain flows.
      const float bend = fractalNoise(seed, fx / 260.0f, fy / 420.0f) * 3.0f;
      // Rings crowd together in slow years and spread in good ones.
      const float years = valueNoise(seed + 21, fx / 900.0f, fy / (ringSpacing * 4.0f)) * 2.5f;
      const float ring = fy / ringSpacing + bend + years;
      const float phase = ring - std::floor(ring);
      // Late wood (the dark line) is narrow with a soft rise and a sharp end, as in sawn timber.
      const float lateWood = smooth01((phase - 0.60f) / 0.32f) * (1 - smooth01((phase - 0.93f) / 0.05f));
      // Each ring varies in strength along its length.
      const float strength = 0.45f + 0.55f * valueNoise(seed + 3, fx / 120.0f, std::floor(ring) * 1.37f);
      // Fibres: fine streaks stretched along the grain.
      const float fibre = valueNoise(seed + 7, fx / 60.0f, fy / 1.2f) * 0.6f + valueNoise(seed + 9, fx / 25.0f, fy / 0.7f) * 0.4f;
      // A slow change of tone across the board.
      const float tone = fractalNoise(seed + 13, fx / 500.0f, fy / 250.0f);
      const float t = clamp01(0.6f * lateWood * strength + 0.18f * fibre + 0.35f * (tone - 0.5f) + 0.08f);
      image.pixels[static_cast<size_t>(y) * width + x] = packColor(withAlpha(mixColor(light, dark, t), 1));
    }
  }
}

PaintingSteps woodGrainInSteps(int width, int height, Color light, Color dark, uint32_t seed, PixelRect coveredLater) {
  PaintingSteps painting(makeBlankImage(width, height, light));
  // Every pixel is its own function of (x, y): any band of rows paints alone.
  painting.thenRows(height, width, [=](Image& image, int yBegin, int yEnd) {
    paintWoodGrainRows(image, light, dark, seed, coveredLater, yBegin, yEnd);
  });
  return painting;
}

Image makeWoodGrain(int width, int height, Color light, Color dark, uint32_t seed, PixelRect coveredLater) {
  return woodGrainInSteps(width, height, light, dark, seed, coveredLater).finish();
}

Image makeArrow(int width, int height, Color color) {
  Image image = makeBlankImage(width, height, withAlpha(color, 0));
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float head = std::min(w * 0.45f, h * 1.1f);
  const float shaft = h * 0.36f;
  const float mid = h * 0.5f;
  const Vec2 outline[] = {{0, mid - shaft * 0.5f},  {w - head, mid - shaft * 0.5f}, {w - head, 0.5f},
                          {w - 0.5f, mid},          {w - head, h - 0.5f},          {w - head, mid + shaft * 0.5f},
                          {0, mid + shaft * 0.5f}};
  fillPolygon(image, outline, color);
  return image;
}

void paintOnce(std::vector<PaintJob>& jobs) {
  TextureLibrary& library = TextureLibrary::global();
  std::vector<size_t> missing;
  for (size_t i = 0; i < jobs.size(); ++i)
    if (library.find(jobs[i].name) == 0) missing.push_back(i);

  // Each picture is independent: workers take the next unpainted one until none is left.
  std::vector<Image> painted(jobs.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k = next++; k < missing.size(); k = next++) {
      const PaintJob& job = jobs[missing[k]];
      painted[missing[k]] = job.make ? job.make() : job.steps().finish();
    }
  };
  runOnWorkers(static_cast<unsigned>(std::min<size_t>(missing.size(), hardwareWorkers())), [&](unsigned) { work(); });

  for (size_t i = 0; i < jobs.size(); ++i) {
    TextureId id = library.find(jobs[i].name);
    if (id == 0) id = library.add(jobs[i].name, std::move(painted[i]));
    if (jobs[i].id) *jobs[i].id = id;
  }
}


void paintWhenNeeded(std::vector<PaintJob>& jobs) {
  TextureLibrary& library = TextureLibrary::global();
  for (PaintJob& job : jobs) {
    const TextureId id = job.steps ? library.addLazyInSteps(job.name, job.steps) : library.addLazy(job.name, job.make);
    if (job.id) *job.id = id;
  }
}

}  // namespace engine
