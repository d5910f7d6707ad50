#include "scenes/game_art.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/render/painter.h"
#include "match/board_geometry.h"
#include "scenes/art_sources_hash.h"  // made by the build
#include "scenes/game_sounds.h"
#include "scenes/menu_art.h"
#include "scenes/team_flags.h"

namespace scenes {

using namespace geometry;

namespace {

using engine::Color;
using engine::FlagDesign;
using engine::FlagEmblem;
using engine::Image;
using engine::PixelRect;
using engine::StripeDirection;
using engine::TextureId;
using engine::Vec2;

constexpr float kPi = engine::kPi;

// ---- The board --------------------------------------------------------------------------------

constexpr int kBoardPx = 1024;
constexpr float kBoardUnits = 2 * (kSurfaceHalf + kFrameWidth);
constexpr float kPxPerUnit = kBoardPx / kBoardUnits;

// Board-local units (origin at the board centre, y up) to image pixels (y down).
Vec2 px(float x, float y) { return {kBoardPx * 0.5f + x * kPxPerUnit, kBoardPx * 0.5f - y * kPxPerUnit}; }
float pu(float units) { return units * kPxPerUnit; }

const Color kInk = Color::rgb(28, 20, 16);
const Color kRed = Color::rgb(178, 28, 32);

// The two lines of one side's baseline with the red-centred circles at their ends. `angle`
// turns the side about the board centre (0: side 1 at the bottom).
void paintBaseline(Image& img, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  auto rot = [&](float x, float y) { return px(x * c - y * s, x * s + y * c); };
  const float y0 = -kBaselineOffset;
  const float line = pu(0.055f);
  for (float dy : {-kBaselineBand, kBaselineBand}) {
    engine::drawLine(img, rot(-kBaselineHalfSpan, y0 + dy), rot(kBaselineHalfSpan, y0 + dy), line, kInk);
  }
  for (float x : {-kBaselineHalfSpan, kBaselineHalfSpan}) {
    const Vec2 centre = rot(x, y0);
    engine::fillCircle(img, centre, pu(kBaselineBand + 0.03f), Color::rgb(238, 214, 170));
    engine::strokeRing(img, centre, pu(kBaselineBand + 0.03f), line, kInk);
    engine::fillCircle(img, centre, pu(kBaselineBand - 0.16f), kRed);
    engine::strokeRing(img, centre, pu(kBaselineBand - 0.16f), pu(0.035f), kInk);
  }
}

// One 45° arrow from near a corner towards the centre, with the arc at its inner end.
void paintCornerArrow(Image& img, float sx, float sy) {
  const float from = 8.05f, to = 4.35f;
  const Vec2 a = px(sx * from, sy * from);
  const Vec2 b = px(sx * to, sy * to);
  engine::drawLine(img, a, b, pu(0.055f), kInk);
  // Arrow head pointing at the pocket.
  const Vec2 dir{(a.x - b.x), (a.y - b.y)};
  const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
  const Vec2 u{dir.x / len, dir.y / len};
  const Vec2 n{-u.y, u.x};
  const float head = pu(0.42f);
  const Vec2 tip{a.x + u.x * pu(0.1f), a.y + u.y * pu(0.1f)};
  const Vec2 pts[] = {tip,
                      {tip.x - u.x * head + n.x * head * 0.45f, tip.y - u.y * head + n.y * head * 0.45f},
                      {tip.x - u.x * head - n.x * head * 0.45f, tip.y - u.y * head - n.y * head * 0.45f}};
  engine::fillPolygon(img, pts, kInk);
  // The arc that curls round the inner end of the arrow.
  const float arcAngle = std::atan2(u.y, u.x);
  engine::strokeArc(img, {b.x + u.x * pu(0.62f), b.y + u.y * pu(0.62f)}, pu(0.62f), pu(0.05f), arcAngle + kPi * 0.3f,
                    arcAngle + kPi * 1.7f, kInk);
}

// The board in steps (each layer, and the wood a band of rows at a time), so that a page without
// threads can paint it a few milliseconds a frame: in one go it is the longest picture of all
// (over a second on a phone's browser).
engine::PaintingSteps paintBoardInSteps() {
  using engine::PaintingSteps;
  // The surface is laid from long maple planks, each with its own fine grain, and a faint seam
  // between them, as on a plywood board.
  const int surfacePx = static_cast<int>(std::round(pu(2 * kSurfaceHalf)));
  const Vec2 topLeft = px(-kSurfaceHalf, kSurfaceHalf);
  const int left = static_cast<int>(std::round(topLeft.x)), top = static_cast<int>(std::round(topLeft.y));
  // Frame: dark rosewood; surface: pale maple plywood. The frame's grain is not painted where
  // the (opaque) planks cover it: two fifths of the board's painting.
  const PixelRect planks{static_cast<float>(left), static_cast<float>(top), static_cast<float>(surfacePx),
                         static_cast<float>(surfacePx)};
  PaintingSteps board = engine::woodGrainInSteps(kBoardPx, kBoardPx, Color::rgb(122, 62, 34), Color::rgb(62, 28, 14), 7, planks);
  constexpr int kPlanks = 6;
  for (int k = 0; k < kPlanks; ++k) {
    const int y0 = surfacePx * k / kPlanks, y1 = surfacePx * (k + 1) / kPlanks;
    const float tone = 1.0f + 0.025f * static_cast<float>((k * 5) % 3 - 1);
    const Color light = engine::shadeColor(Color::rgb(244, 222, 178), tone);
    const Color dark = engine::shadeColor(Color::rgb(222, 190, 138), tone);
    const uint32_t seed = 21 + static_cast<uint32_t>(k) * 7;
    // Each plank is painted on its own image, then laid on the board.
    auto plank = std::make_shared<Image>();
    board.then([=](Image&) { *plank = engine::makeBlankImage(surfacePx, y1 - y0, light); });
    board.thenRows(y1 - y0, surfacePx, [=](Image&, int yBegin, int yEnd) {
      engine::paintWoodGrainRows(*plank, light, dark, seed, {}, yBegin, yEnd);
    });
    board.then([=](Image& img) {
      engine::blitImage(img, *plank, left, top + y0);
      *plank = Image{};
      if (k > 0)
        engine::drawLine(img, {static_cast<float>(left), static_cast<float>(top + y0)},
                         {static_cast<float>(left + surfacePx), static_cast<float>(top + y0)}, 1.0f,
                         Color::rgb(150, 110, 70, 50));
    });
  }
  // Frame bevel: a light edge outside, a shadow where frame meets surface.
  board.then([=](Image& img) {
    engine::strokeRoundedRect(img, {0, 0, kBoardPx, kBoardPx}, pu(0.5f), pu(0.12f), Color::rgb(160, 96, 58));
    engine::strokeRoundedRect(img, {pu(0.25f), pu(0.25f), kBoardPx - 2 * pu(0.25f), kBoardPx - 2 * pu(0.25f)},
                              pu(0.4f), pu(0.05f), Color::rgb(40, 16, 8, 160));
    const PixelRect edge{topLeft.x - pu(0.08f), topLeft.y - pu(0.08f), pu(2 * kSurfaceHalf + 0.16f),
                         pu(2 * kSurfaceHalf + 0.16f)};
    engine::strokeRoundedRect(img, edge, 0, pu(0.14f), Color::rgb(30, 12, 6, 200));
    engine::strokeRoundedRect(img, {topLeft.x, topLeft.y, pu(2 * kSurfaceHalf), pu(2 * kSurfaceHalf)}, 0, pu(0.18f),
                              Color::rgb(120, 80, 40, 70));
  });

  // Outer playing square and the four baselines.
  board.then([](Image& img) {
    const float outer = 7.7f;
    engine::strokeRoundedRect(img, {px(-outer, outer).x, px(-outer, outer).y, pu(2 * outer), pu(2 * outer)}, 0,
                              pu(0.035f), withAlpha(kInk, 0.35f));
  });
  for (int side = 0; side < 4; ++side)
    board.then([side](Image& img) { paintBaseline(img, static_cast<float>(side) * kPi * 0.5f); });
  board.then([](Image& img) {
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) paintCornerArrow(img, sx, sy);
  });

  // Centre: two circles, a red star between them, the queen's spot.
  const Vec2 centre = px(0, 0);
  board.then([=](Image& img) {
    engine::strokeRing(img, centre, pu(2.55f), pu(0.06f), kInk);
    engine::strokeRing(img, centre, pu(2.35f), pu(0.03f), kInk);
  });
  board.then([=](Image& img) { engine::fillStar(img, centre, pu(2.2f), 0.42f, 8, 0, Color::rgb(178, 28, 32, 215)); });
  board.then([=](Image& img) {
    engine::fillStar(img, centre, pu(1.55f), 0.5f, 8, kPi / 8, Color::rgb(238, 214, 170, 235));
  });
  board.then([=](Image& img) {
    engine::strokeRing(img, centre, pu(0.75f), pu(0.05f), kInk);
    engine::fillCircle(img, centre, pu(0.45f), kRed);
    engine::strokeRing(img, centre, pu(0.45f), pu(0.03f), kInk);
  });

  // Pockets: brass rims round dark nets.
  board.then([](Image& img) {
    const float p = kSurfaceHalf - kPocketInset;
    for (float sx : {-1.0f, 1.0f}) {
      for (float sy : {-1.0f, 1.0f}) {
        const Vec2 c = px(sx * p, sy * p);
        engine::fillCircle(img, c, pu(kPocketRadius + 0.08f), Color::rgb(176, 140, 70));
        engine::fillCircle(img, c, pu(kPocketRadius), Color::rgb(18, 14, 12));
        engine::fillCircle(img, {c.x + pu(0.08f), c.y + pu(0.08f)}, pu(kPocketRadius * 0.7f), Color::rgb(36, 30, 28));
      }
    }
  });
  // Varnish: a faint sheen across the surface.
  board.thenRows(kBoardPx, kBoardPx, [](Image& img, int yBegin, int yEnd) {
    for (int y = yBegin; y < yEnd; ++y) {
      const float t = static_cast<float>(y) / kBoardPx;
      const float sheen = std::max(0.0f, 0.07f - std::fabs(t - 0.3f) * 0.2f);
      for (int x = 0; x < kBoardPx; ++x) engine::blendPixel(img, x, y, Color{1, 1, 1, 1}, sheen);
    }
  });
  return board;
}

// ---- Pieces and markers -------------------------------------------------------------------------

Image paintStriker() {
  Image img = engine::makeDisc(160, Color::rgb(238, 232, 214), Color::rgb(150, 140, 120), 0.9f, 0);
  engine::strokeRing(img, {80, 80}, 58, 4, Color::rgb(30, 60, 140));
  engine::fillStar(img, {80, 80}, 34, 0.45f, 5, 0, Color::rgb(30, 60, 140));
  return img;
}

Image paintHandle() {
  Image img = engine::makeDisc(160, Color::rgb(120, 200, 255, 200), Color::rgb(40, 110, 200), 0.5f, 0);
  const Vec2 left[] = {{22, 80}, {52, 56}, {52, 104}};
  const Vec2 right[] = {{138, 80}, {108, 56}, {108, 104}};
  engine::fillPolygon(img, left, Color::rgb(255, 255, 255));
  engine::fillPolygon(img, right, Color::rgb(255, 255, 255));
  return img;
}

// ---- Backgrounds behind the board -------------------------------------------------------------

// In steps (the backdrop, then its motifs a few shapes at a time): the ring and lattice designs
// are among the longest pictures after the board.
engine::PaintingSteps paintBackgroundInSteps(int index) {
  struct Scheme {
    Color top, bottom, motif;
  };
  const Scheme schemes[9] = {
      {Color::rgb(26, 60, 44), Color::rgb(8, 24, 18), Color::rgb(60, 120, 80, 60)},
      {Color::rgb(60, 24, 30), Color::rgb(22, 8, 12), Color::rgb(150, 60, 60, 50)},
      {Color::rgb(20, 34, 70), Color::rgb(6, 10, 26), Color::rgb(80, 110, 200, 50)},
      {Color::rgb(70, 48, 20), Color::rgb(26, 16, 6), Color::rgb(200, 150, 60, 45)},
      {Color::rgb(40, 20, 60), Color::rgb(12, 6, 22), Color::rgb(140, 90, 200, 50)},
      {Color::rgb(16, 56, 64), Color::rgb(4, 18, 22), Color::rgb(80, 190, 190, 45)},
      {Color::rgb(54, 54, 58), Color::rgb(14, 14, 16), Color::rgb(200, 200, 210, 35)},
      {Color::rgb(80, 30, 10), Color::rgb(30, 8, 2), Color::rgb(255, 140, 60, 40)},
      {Color::rgb(24, 64, 24), Color::rgb(6, 20, 6), Color::rgb(220, 220, 120, 35)},
  };
  const Scheme s = schemes[index % 9];
  const int w = 512, h = 288;
  engine::PaintingSteps img(engine::makeGradient(w, h, s.top, s.bottom, engine::GradientAxis::TopToBottom));
  switch (index % 3) {
    case 0:  // diagonal stripes, two a step
      for (int from = -h; from < w; from += 2 * 36)
        img.then([=](Image& im) {
          for (int k = from; k < std::min(w, from + 2 * 36); k += 36)
            engine::drawLine(im, {static_cast<float>(k), static_cast<float>(h)}, {static_cast<float>(k + h), 0}, 10,
                             s.motif);
        });
      break;
    case 1:  // dots, a row a step
      for (int y = 12; y < h; y += 28)
        img.then([=](Image& im) {
          for (int x = 12 + (y / 28 % 2) * 14; x < w; x += 28)
            engine::fillCircle(im, {static_cast<float>(x), static_cast<float>(y)}, 5, s.motif);
        });
      break;
    default:  // rings from the centre, one a step
      for (float r = 30; r < 520; r += 34)
        img.then([=](Image& im) { engine::strokeRing(im, {w * 0.5f, h * 0.5f}, r, 8, s.motif); });
      break;
  }
  // A second motif varies the three of each pattern: stars, a vignette, or a diamond lattice.
  if (index / 3 == 1) {
    img.then([=](Image& im) {
      for (int k = 0; k < 14; ++k)
        engine::fillStar(im, {static_cast<float>((k * 97) % w), static_cast<float>((k * 53) % h)}, 9, 0.45f, 5, 0,
                         withAlpha(s.motif, 0.5f));
    });
  } else if (index / 3 == 2) {
    for (int y = 0; y < h; y += 48)
      img.then([=](Image& im) {
        for (int x = 0; x < w; x += 48) {
          const Vec2 pts[] = {{x + 24.0f, y + 6.0f}, {x + 42.0f, y + 24.0f}, {x + 24.0f, y + 42.0f}, {x + 6.0f, y + 24.0f}};
          engine::fillPolygon(im, pts, withAlpha(s.motif, 0.35f));
        }
      });
  }
  return img;
}

// ---- Opponent figures ----------------------------------------------------------------------------

struct FigureLook {
  Color backdrop, skin, hair, shirt, accent;
  int hairStyle;  // 0 short, 1 long, 2 bald, 3 curly
  int extra;      // 0 none, 1 glasses, 2 cap, 3 beard, 4 headband, 5 turban, 6 moustache
};

Image paintOpponent(int index) {
  const FigureLook looks[11] = {
      {Color::rgb(200, 60, 50), Color::rgb(240, 200, 160), Color::rgb(40, 30, 20), Color::rgb(30, 80, 160), Color::rgb(255, 255, 255), 0, 1},
      {Color::rgb(50, 130, 200), Color::rgb(200, 150, 110), Color::rgb(20, 20, 20), Color::rgb(200, 40, 40), Color::rgb(250, 220, 60), 1, 0},
      {Color::rgb(60, 160, 90), Color::rgb(150, 100, 70), Color::rgb(10, 10, 10), Color::rgb(250, 200, 40), Color::rgb(30, 30, 30), 2, 3},
      {Color::rgb(230, 170, 40), Color::rgb(250, 215, 180), Color::rgb(200, 120, 40), Color::rgb(20, 120, 110), Color::rgb(200, 30, 40), 3, 2},
      {Color::rgb(130, 70, 170), Color::rgb(120, 80, 55), Color::rgb(30, 20, 10), Color::rgb(240, 240, 240), Color::rgb(230, 60, 130), 0, 4},
      {Color::rgb(40, 40, 60), Color::rgb(220, 180, 140), Color::rgb(240, 240, 240), Color::rgb(120, 20, 30), Color::rgb(255, 255, 255), 2, 5},
      {Color::rgb(0, 150, 150), Color::rgb(245, 210, 175), Color::rgb(120, 70, 30), Color::rgb(60, 60, 60), Color::rgb(0, 0, 0), 1, 1},
      {Color::rgb(220, 100, 30), Color::rgb(170, 120, 85), Color::rgb(50, 35, 20), Color::rgb(20, 60, 30), Color::rgb(240, 230, 200), 0, 6},
      {Color::rgb(90, 110, 40), Color::rgb(235, 190, 150), Color::rgb(230, 200, 90), Color::rgb(80, 40, 120), Color::rgb(40, 200, 220), 3, 0},
      {Color::rgb(160, 30, 80), Color::rgb(100, 65, 45), Color::rgb(15, 15, 15), Color::rgb(250, 130, 20), Color::rgb(20, 20, 20), 1, 2},
      {Color::rgb(70, 90, 160), Color::rgb(250, 225, 195), Color::rgb(150, 150, 150), Color::rgb(140, 100, 60), Color::rgb(60, 40, 20), 2, 3},
  };
  const FigureLook& f = looks[index % 11];
  const int size = 256;
  const float c = size * 0.5f;
  Image img = engine::makeBlankImage(size, size);
  engine::fillCircle(img, {c, c}, c - 2, f.backdrop);
  engine::strokeRing(img, {c, c}, c - 2, 8, engine::shadeColor(f.backdrop, 0.6f));
  // Shoulders and shirt.
  engine::fillRoundedRect(img, {c - 82, 176, 164, 110}, 60, f.shirt);
  const Vec2 collar[] = {{c - 22, 178}, {c + 22, 178}, {c, 204}};
  engine::fillPolygon(img, collar, f.skin);
  // Neck and head.
  engine::fillRoundedRect(img, {c - 18, 140, 36, 46}, 10, engine::shadeColor(f.skin, 0.9f));
  if (f.hairStyle == 1) engine::fillRoundedRect(img, {c - 58, 70, 116, 120}, 50, f.hair);
  engine::fillCircle(img, {c, 112}, 52, f.skin);
  switch (f.hairStyle) {
    case 0: engine::strokeArc(img, {c, 112}, 46, 18, kPi * 1.05f, kPi * 1.95f, f.hair); break;
    case 1: engine::strokeArc(img, {c, 112}, 44, 22, kPi * 1.0f, kPi * 2.0f, f.hair); break;
    case 3:
      for (int k = 0; k < 7; ++k) {
        const float a = kPi * (1.05f + 0.15f * static_cast<float>(k));
        engine::fillCircle(img, {c + std::cos(a) * 48, 112 + std::sin(a) * 48}, 16, f.hair);
      }
      break;
    default: break;  // bald: a shine instead
  }
  if (f.hairStyle == 2) engine::fillCircle(img, {c - 18, 80}, 10, Color{1, 1, 1, 0.35f});
  // Eyes, brows, mouth.
  for (float side : {-1.0f, 1.0f}) {
    engine::fillCircle(img, {c + side * 18, 108}, 7, Color::rgb(255, 255, 255));
    engine::fillCircle(img, {c + side * 18, 109}, 4, Color::rgb(30, 20, 20));
    engine::drawLine(img, {c + side * 10, 94}, {c + side * 28, 92}, 4, engine::shadeColor(f.hair, 0.8f));
  }
  engine::strokeArc(img, {c, 126}, 18, 4, kPi * 0.2f, kPi * 0.8f, Color::rgb(120, 40, 40));
  switch (f.extra) {
    case 1:  // glasses
      for (float side : {-1.0f, 1.0f}) engine::strokeRing(img, {c + side * 18, 108}, 13, 3, f.accent);
      engine::drawLine(img, {c - 5, 107}, {c + 5, 107}, 3, f.accent);
      break;
    case 2:  // cap
      engine::strokeArc(img, {c, 112}, 40, 30, kPi * 1.0f, kPi * 2.0f, f.accent);
      engine::fillRoundedRect(img, {c - 10, 64, 80, 12}, 6, engine::shadeColor(f.accent, 0.7f));
      break;
    case 3:  // beard
      engine::strokeArc(img, {c, 112}, 42, 18, kPi * 0.05f, kPi * 0.95f, f.hair);
      break;
    case 4:  // headband
      engine::fillRoundedRect(img, {c - 52, 80, 104, 12}, 6, f.accent);
      break;
    case 5:  // turban
      engine::strokeArc(img, {c, 112}, 44, 34, kPi * 1.0f, kPi * 2.0f, f.accent);
      engine::fillCircle(img, {c, 66}, 8, Color::rgb(220, 40, 60));
      break;
    case 6:  // moustache
      engine::strokeArc(img, {c, 136}, 16, 7, kPi * 1.15f, kPi * 1.85f, f.hair);
      break;
    default: break;
  }
  // A number badge on the shirt keeps every figure distinct at a glance.
  engine::fillCircle(img, {c + 42, 214}, 14, f.accent);
  engine::fillStar(img, {c + 42, 214}, 10, 0.45f, index % 4 + 4, 0, engine::shadeColor(f.backdrop, 0.8f));
  return img;
}

// ---- Result pictures ------------------------------------------------------------------------------

// Index: 0 you win, 1 you lose, 2 player 1 wins, 3 player 2 wins, 4 draw. The Arabic set mirrors
// the ornament so that it reads right to left.
Image paintResult(int index, bool arabic) {
  const Color tops[5] = {Color::rgb(250, 196, 40), Color::rgb(120, 130, 150), Color::rgb(60, 130, 230),
                         Color::rgb(230, 70, 60), Color::rgb(150, 90, 200)};
  const Color top = tops[index];
  Image img = engine::makeRoundedPanel(640, 360, 40, top, engine::shadeColor(top, 0.55f), Color::rgb(255, 245, 220), 8);
  const float ox = arabic ? 640 - 110.0f : 110.0f;
  if (index == 1) {
    // A broken crown for the loss.
    const Vec2 crown[] = {{ox - 60, 250}, {ox - 60, 170}, {ox - 30, 210}, {ox, 160}, {ox + 30, 210}, {ox + 60, 170}, {ox + 60, 250}};
    engine::fillPolygon(img, crown, Color::rgb(70, 70, 80));
    engine::drawLine(img, {ox - 20, 170}, {ox + 10, 250}, 6, Color::rgb(200, 200, 210));
  } else if (index == 4) {
    engine::fillCircle(img, {ox - 22, 205}, 42, Color::rgb(245, 236, 215));
    engine::fillCircle(img, {ox + 22, 205}, 42, Color::rgb(40, 30, 28));
  } else {
    // A trophy.
    const Color gold = Color::rgb(255, 220, 90);
    engine::fillRoundedRect(img, {ox - 50, 130, 100, 90}, 40, gold);
    engine::fillRoundedRect(img, {ox - 12, 215, 24, 40}, 6, engine::shadeColor(gold, 0.8f));
    engine::fillRoundedRect(img, {ox - 40, 250, 80, 22}, 6, engine::shadeColor(gold, 0.7f));
    engine::strokeRing(img, {ox - 54, 160}, 24, 8, gold);
    engine::strokeRing(img, {ox + 54, 160}, 24, 8, gold);
    engine::fillStar(img, {ox, 170}, 24, 0.45f, 5, 0, engine::shadeColor(top, 0.7f));
  }
  for (int k = 0; k < 9; ++k) {
    const float x = 40 + static_cast<float>((k * 131) % 560);
    const float y = 30 + static_cast<float>((k * 71) % 90);
    engine::fillStar(img, {x, y}, 8 + static_cast<float>(k % 3) * 3, 0.45f, 5, 0.3f * static_cast<float>(k),
                     Color{1, 1, 1, 0.55f});
  }
  return img;
}

GameArt paintAll() {
  GameArt a;
  // Every picture is listed here and painted when it is first drawn (the drawer paints a frame's
  // missing pictures together on all cores), or read from the asset cache: start-up pays only for
  // what the first frame shows, and a headless run for nothing.
  std::vector<engine::PaintJob> jobs;
  auto job = [&jobs](std::string name, std::function<Image()> make, TextureId* id) {
    jobs.push_back({std::move(name), std::move(make), id});
  };
  // A long picture: painted in steps where a page paints it a part a frame.
  auto stepJob = [&jobs](std::string name, std::function<engine::PaintingSteps()> steps, TextureId* id) {
    jobs.push_back({std::move(name), nullptr, id, std::move(steps)});
  };
  stepJob("game/board", paintBoardInSteps, &a.board);
  job("game/white-man", [] {
    return engine::makeDisc(128, Color::rgb(246, 236, 212), Color::rgb(196, 176, 140), 0.85f, 2);
  }, &a.whiteMan);
  job("game/black-man", [] {
    return engine::makeDisc(128, Color::rgb(52, 40, 36), Color::rgb(20, 14, 12), 0.85f, 2);
  }, &a.blackMan);
  job("game/queen", [] {
    return engine::makeDisc(128, Color::rgb(214, 30, 52), Color::rgb(140, 10, 28), 0.85f, 2);
  }, &a.queen);
  job("game/striker", paintStriker, &a.striker);
  job("game/soft-disc", [] { return engine::makeSoftDisc(128, 0.35f); }, &a.shadow);
  job("game/glow", [] { return engine::makeSoftDisc(128, 0.1f); }, &a.glow);
  job("game/turn-ring", [] { return engine::makeRing(128, 10, Color::rgb(80, 255, 120)); }, &a.turnRing);
  job("game/power-ring", [] { return engine::makeRing(256, 6, Color::rgb(255, 255, 255, 160)); }, &a.powerRing);
  job("game/arrow", [] { return engine::makeArrow(256, 64, Color::rgb(255, 240, 120, 230)); }, &a.arrow);
  job("game/handle", paintHandle, &a.handle);
  job("game/guide-dot", [] { return engine::makeDisc(32, Color::rgb(255, 255, 255), Color::rgb(255, 255, 255), 0, 0); },
      &a.guideDot);
  job("game/marker", [] { return engine::makeDisc(32, Color::rgb(255, 255, 255, 120), Color{1, 1, 1, 0}, 0, 0); }, &a.marker);
  job("game/panel", [] {
    return engine::makeRoundedPanel(320, 720, 28, Color::rgb(70, 40, 24, 235), Color::rgb(36, 20, 12, 235),
                                    Color::rgb(214, 170, 90), 6);
  }, &a.panel);
  job("game/bar-track", [] {
    return engine::makeRoundedPanel(256, 32, 14, Color::rgb(30, 20, 14), Color::rgb(50, 36, 26), Color::rgb(120, 90, 50), 3);
  }, &a.barTrack);
  job("game/bar-fill-1", [] {
    return engine::makeRoundedPanel(256, 32, 14, Color::rgb(120, 230, 120), Color::rgb(30, 150, 50), Color{0, 0, 0, 0}, 0);
  }, &a.barFill1);
  job("game/bar-fill-2", [] {
    return engine::makeRoundedPanel(256, 32, 14, Color::rgb(255, 170, 90), Color::rgb(210, 80, 30), Color{0, 0, 0, 0}, 0);
  }, &a.barFill2);
  job("game/bar-fill-warning", [] {
    return engine::makeRoundedPanel(256, 32, 14, Color::rgb(255, 110, 100), Color::rgb(200, 20, 20), Color{0, 0, 0, 0}, 0);
  }, &a.barFillWarning);
  job("game/button", [] {
    return engine::makeRoundedPanel(256, 96, 40, Color::rgb(250, 200, 70), Color::rgb(200, 120, 20), Color::rgb(120, 60, 10), 5);
  }, &a.button);
  job("game/button-green", [] {
    return engine::makeRoundedPanel(256, 96, 40, Color::rgb(110, 220, 110), Color::rgb(30, 140, 50), Color::rgb(10, 70, 20), 5);
  }, &a.buttonGreen);
  job("game/banner", [] {
    return engine::makeRoundedPanel(640, 160, 60, Color::rgb(255, 214, 70), Color::rgb(226, 120, 20), Color::rgb(120, 40, 10), 8);
  }, &a.banner);
  job("game/status-panel", [] {
    return engine::makeRoundedPanel(800, 560, 40, Color::rgb(60, 34, 20, 245), Color::rgb(26, 14, 8, 245),
                                    Color::rgb(230, 190, 100), 8);
  }, &a.statusPanel);
  for (int i = 0; i < 5; ++i) {
    job("game/result-en-" + std::to_string(i), [i] { return paintResult(i, false); }, &a.results[i]);
    job("game/result-ar-" + std::to_string(i), [i] { return paintResult(i, true); }, &a.resultsArab[i]);
  }
  for (int i = 0; i < 21; ++i)
    job(teamFlagName(i), [i] { return paintTeamFlag(i); }, &a.flags[i]);
  job(kNeutralFlagName, [] { return paintNeutralFlag(); }, &a.neutralFlag);
  for (int i = 0; i < 21; ++i) {
    job("game/striker-flag-" + std::to_string(i), [i] {
      return engine::makeDiscFromImage(160, paintTeamFlag(i, 240, 160), Color::rgb(240, 236, 220), 0.8f);
    }, &a.strikerFlags[i]);
  }
  for (int i = 0; i < 9; ++i)
    stepJob("game/background-" + std::to_string(i), [i] { return paintBackgroundInSteps(i); }, &a.backgrounds[i]);
  for (int i = 0; i < 11; ++i)
    job("game/opponent-" + std::to_string(i), [i] { return paintOpponent(i); }, &a.opponents[i]);
  engine::paintWhenNeeded(jobs);
  return a;
}

}  // namespace

std::string assetCacheVersion() { return std::string("art ") + kArtVersion + "; code " + CARROM_ART_SOURCES_HASH; }

const GameArt& gameArt() {
  static const GameArt art = paintAll();
  return art;
}

}  // namespace scenes
