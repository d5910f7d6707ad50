#include "scenes/team_flags.h"

#include <cmath>
#include <vector>

namespace scenes {

namespace {

using engine::Color;
using engine::Image;
using engine::Vec2;

constexpr float kPi = 3.14159265f;

// A flag being painted: sizes as fractions of its width and height, y down from the top.
struct Canvas {
  Image image;
  float w, h;
  Canvas(int width, int height)
      : image(engine::makeBlankImage(width, height)), w(static_cast<float>(width)), h(static_cast<float>(height)) {}
  Vec2 at(float fx, float fy) const { return {fx * w, fy * h}; }
  void rect(float fx, float fy, float fw, float fh, Color c) {
    engine::fillRoundedRect(image, {fx * w, fy * h, fw * w, fh * h}, 0, c);
  }
  void fill(Color c) { rect(0, 0, 1, 1, c); }
  // Equal bands, top to bottom (or left to right).
  void bands(const std::vector<Color>& colors, bool horizontal = true) {
    const float n = static_cast<float>(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) {
      const float from = static_cast<float>(i) / n;
      if (horizontal) rect(0, from, 1, 1 / n + 0.002f, colors[i]);
      else rect(from, 0, 1 / n + 0.002f, 1, colors[i]);
    }
  }
  void polygon(std::initializer_list<Vec2> fractions, Color c) {
    std::vector<Vec2> pts;
    for (Vec2 f : fractions) pts.push_back(at(f.x, f.y));
    engine::fillPolygon(image, pts, c);
  }
  // Sizes of round things are fractions of the height.
  void disc(float fx, float fy, float radius, Color c) { engine::fillCircle(image, at(fx, fy), radius * h, c); }
  void star(float fx, float fy, float radius, int points, Color c, float inner = 0.382f, float turn = 0) {
    engine::fillStar(image, at(fx, fy), radius * h, inner, points, turn, c);
  }
  // A crescent whose horns open towards `facing` (0: the fly, to the right; y is down).
  void crescent(float fx, float fy, float radius, float cut, float offset, float facing, Color c) {
    engine::fillCrescent(image, at(fx, fy), radius * h, cut, offset, facing, c);
  }
  Image done() {
    engine::strokeRoundedRect(image, {0, 0, w, h}, 0, 1, Color{0, 0, 0, 0.28f});
    return std::move(image);
  }
};

const Color kWhite = Color::rgb(255, 255, 255), kBlack = Color::rgb(20, 20, 20);

// Canada's maple leaf, point up, in the middle band: eleven points and a stem.
void mapleLeaf(Canvas& c, Color color) {
  // Right half, from the top tip down to the stem, in units of the leaf's half-height.
  const Vec2 right[] = {{0, -1.0f},     {0.13f, -0.72f}, {0.30f, -0.82f}, {0.25f, -0.35f}, {0.52f, -0.55f},
                        {0.58f, -0.42f}, {0.85f, -0.48f}, {0.75f, -0.20f}, {0.88f, -0.14f}, {0.45f, 0.22f},
                        {0.52f, 0.38f},  {0.05f, 0.32f},  {0.05f, 0.78f}};
  std::vector<Vec2> pts;
  const float size = 0.4f * c.h;
  const Vec2 centre = c.at(0.5f, 0.5f);
  for (const Vec2& p : right) pts.push_back({centre.x + p.x * size, centre.y + p.y * size});
  for (int i = static_cast<int>(std::size(right)) - 1; i >= 1; --i)
    pts.push_back({centre.x - right[i].x * size, centre.y + right[i].y * size});
  engine::fillPolygon(c.image, pts, color);
}

// Barbados' broken trident, black, in the middle band.
void trident(Canvas& c, Color color) {
  c.rect(0.488f, 0.28f, 0.024f, 0.52f, color);                                     // shaft
  c.polygon({{0.5f, 0.16f}, {0.525f, 0.30f}, {0.475f, 0.30f}}, color);              // middle point
  c.rect(0.42f, 0.52f, 0.16f, 0.035f, color);                                       // crossbar
  c.polygon({{0.40f, 0.22f}, {0.43f, 0.22f}, {0.445f, 0.54f}, {0.415f, 0.54f}}, color);  // left prong
  c.polygon({{0.57f, 0.22f}, {0.60f, 0.22f}, {0.585f, 0.54f}, {0.555f, 0.54f}}, color);  // right prong
}

Image paint(int team, int width, int height) {
  Canvas c(width, height);
  switch (team) {
    case 0: {  // Pakistan: a white band at the hoist, a white crescent and star on dark green
      const Color green = Color::rgb(1, 65, 28);
      c.fill(green);
      c.rect(0, 0, 0.25f, 1, kWhite);
      const float facing = -kPi / 4;  // towards the upper fly
      c.crescent(0.63f, 0.52f, 0.30f, 0.84f, 0.26f, facing, kWhite);
      c.star(0.63f + 0.19f * std::cos(facing) * c.h / c.w, 0.52f + 0.19f * std::sin(facing), 0.10f, 5, kWhite, 0.4f,
             kPi / 4);
      break;
    }
    case 1: {  // India: saffron, white, green, the navy wheel in the middle
      c.bands({Color::rgb(255, 153, 51), kWhite, Color::rgb(19, 136, 8)});
      const Color navy = Color::rgb(0, 0, 128);
      const Vec2 o = c.at(0.5f, 0.5f);
      const float r = 0.14f * c.h;
      engine::strokeRing(c.image, o, r, std::max(1.5f, r * 0.14f), navy);
      for (int k = 0; k < 24; ++k) {
        const float a = k * 2 * kPi / 24;
        engine::drawLine(c.image, o, {o.x + std::cos(a) * r, o.y + std::sin(a) * r}, 1.0f, navy);
      }
      engine::fillCircle(c.image, o, r * 0.2f, navy);
      break;
    }
    case 2: {  // Canada: red, white square, red; a red maple leaf
      const Color red = Color::rgb(216, 6, 33);
      c.fill(kWhite);
      c.rect(0, 0, 0.25f, 1, red);
      c.rect(0.75f, 0, 0.25f, 1, red);
      mapleLeaf(c, red);
      break;
    }
    case 3: {  // Barbados: ultramarine, gold, ultramarine upright; the black trident
      c.bands({Color::rgb(0, 38, 127), Color::rgb(255, 199, 38), Color::rgb(0, 38, 127)}, false);
      trident(c, kBlack);
      break;
    }
    case 4:  // Germany: black, red, gold
      c.bands({Color::rgb(0, 0, 0), Color::rgb(221, 0, 0), Color::rgb(255, 206, 0)});
      break;
    case 5:  // Japan: a crimson disc on white
      c.fill(kWhite);
      c.disc(0.5f, 0.5f, 0.30f, Color::rgb(188, 0, 45));
      break;
    case 6:  // Maldives: a green panel on red with a white crescent opening to the fly
      c.fill(Color::rgb(210, 16, 52));
      c.rect(0.25f, 0.25f, 0.5f, 0.5f, Color::rgb(0, 126, 58));
      c.crescent(0.48f, 0.5f, 0.18f, 0.82f, 0.32f, 0, kWhite);
      break;
    case 7:  // Denmark: a white cross towards the hoist, on red
      c.fill(Color::rgb(200, 16, 46));
      c.rect(12.0f / 37, 0, 4.0f / 37, 1, kWhite);
      c.rect(0, 12.0f / 28, 1, 4.0f / 28, kWhite);
      break;
    case 8: {  // Argentina: light blue, white, light blue; the golden sun
      const Color sky = Color::rgb(116, 172, 223), gold = Color::rgb(246, 180, 14);
      c.bands({sky, kWhite, sky});
      c.star(0.5f, 0.5f, 0.15f, 16, gold, 0.55f);
      c.disc(0.5f, 0.5f, 0.085f, gold);
      break;
    }
    case 9:  // Sudan: red, white, black; a green triangle at the hoist
      c.bands({Color::rgb(210, 16, 52), kWhite, kBlack});
      c.polygon({{0, 0}, {0.33f, 0.5f}, {0, 1}}, Color::rgb(0, 114, 41));
      break;
    case 10: {  // Greece: nine blue and white stripes, a white cross on the blue canton
      const Color blue = Color::rgb(13, 94, 175);
      for (int i = 0; i < 9; ++i) c.rect(0, i / 9.0f, 1, 1 / 9.0f + 0.002f, i % 2 == 0 ? blue : kWhite);
      const float side = 5.0f / 9;  // the canton is square: five stripes tall
      const float sideW = side * c.h / c.w;
      c.rect(0, 0, sideW, side, blue);
      c.rect(0, 2.0f / 9, sideW, 1.0f / 9, kWhite);
      c.rect(sideW * 0.4f, 0, sideW * 0.2f, side, kWhite);
      break;
    }
    case 11:  // Ghana: red, gold, green; the black star
      c.bands({Color::rgb(206, 17, 38), Color::rgb(252, 209, 22), Color::rgb(0, 107, 63)});
      c.star(0.5f, 0.5f, 0.17f, 5, kBlack);
      break;
    case 12: {  // Qatar: a white band at the hoist with nine teeth into maroon
      c.fill(Color::rgb(138, 21, 56));
      std::vector<Vec2> pts{c.at(0, 0), c.at(0.25f, 0)};
      for (int i = 0; i < 9; ++i) {
        pts.push_back(c.at(0.37f, (i + 0.5f) / 9));
        pts.push_back(c.at(0.25f, (i + 1.0f) / 9));
      }
      pts.push_back(c.at(0, 1));
      engine::fillPolygon(c.image, pts, kWhite);
      break;
    }
    case 13:  // Guyana: the golden arrowhead edged in white, the red triangle edged in black, on green
      c.fill(Color::rgb(0, 158, 73));
      c.polygon({{0, 0}, {1, 0.5f}, {0, 1}}, kWhite);
      c.polygon({{0, 0.05f}, {0.94f, 0.5f}, {0, 0.95f}}, Color::rgb(252, 209, 22));
      c.polygon({{0, 0}, {0.5f, 0.5f}, {0, 1}}, kBlack);
      c.polygon({{0, 0.07f}, {0.44f, 0.5f}, {0, 0.93f}}, Color::rgb(206, 17, 38));
      break;
    case 14:  // Nigeria: green, white, green upright
      c.bands({Color::rgb(0, 135, 81), kWhite, Color::rgb(0, 135, 81)}, false);
      break;
    case 15: {  // Chile: white over red; a white star on the blue square canton
      c.bands({kWhite, Color::rgb(213, 43, 30)});
      const float sideW = 0.5f * c.h / c.w;
      c.rect(0, 0, sideW, 0.5f, Color::rgb(0, 57, 166));
      c.star(sideW / 2, 0.25f, 0.15f, 5, kWhite);
      break;
    }
    case 16: {  // Malaysia: fourteen red and white stripes; a yellow crescent and star on blue
      for (int i = 0; i < 14; ++i)
        c.rect(0, i / 14.0f, 1, 1 / 14.0f + 0.002f, i % 2 == 0 ? Color::rgb(204, 0, 1) : kWhite);
      const Color yellow = Color::rgb(255, 204, 0);
      c.rect(0, 0, 0.5f, 8.0f / 14, Color::rgb(1, 0, 102));
      c.crescent(0.2f, 4.0f / 14, 0.22f, 0.82f, 0.24f, 0, yellow);
      c.star(0.34f, 4.0f / 14, 0.16f, 14, yellow, 0.45f);
      break;
    }
    case 17:  // Jordan: black, white, green; a red triangle with a white seven-pointed star
      c.bands({kBlack, kWhite, Color::rgb(0, 122, 61)});
      c.polygon({{0, 0}, {0.5f, 0.5f}, {0, 1}}, Color::rgb(206, 17, 38));
      c.star(0.17f, 0.5f, 0.09f, 7, kWhite, 0.45f);
      break;
    case 18:  // Sweden: a yellow cross towards the hoist, on blue
      c.fill(Color::rgb(0, 106, 167));
      c.rect(5.0f / 16, 0, 2.0f / 16, 1, Color::rgb(254, 204, 0));
      c.rect(0, 0.4f, 1, 0.2f, Color::rgb(254, 204, 0));
      break;
    case 19:  // The Netherlands: red, white, blue
      c.bands({Color::rgb(174, 28, 40), kWhite, Color::rgb(33, 70, 139)});
      break;
    default: {  // Algeria: green and white upright; a red crescent and star opening to the fly
      const Color red = Color::rgb(210, 16, 52);
      c.bands({Color::rgb(0, 98, 51), kWhite}, false);
      c.crescent(0.5f, 0.5f, 0.25f, 0.8f, 0.25f, 0, red);
      c.star(0.56f, 0.5f, 0.12f, 5, red, 0.38f, -kPi / 2 + kPi / 5);
      break;
    }
  }
  return c.done();
}

}  // namespace

std::string teamFlagName(int team) { return "flag/" + std::to_string(team); }

engine::Image paintTeamFlag(int team, int width, int height) { return paint(team, width, height); }

engine::Image paintNeutralFlag() {
  engine::FlagDesign d;
  d.stripes = {Color::rgb(150, 150, 156)};
  d.emblem = engine::FlagEmblem::Circle;
  d.emblemColor = Color::rgb(214, 214, 220);
  return engine::makeFlag(kFlagWidthPx, kFlagHeightPx, d);
}

}  // namespace scenes
