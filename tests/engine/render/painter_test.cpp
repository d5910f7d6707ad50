#include "engine/render/painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

int alphaOf(uint32_t p) { return static_cast<int>(p >> 24); }
int redOf(uint32_t p) { return static_cast<int>(p >> 16 & 255); }
int greenOf(uint32_t p) { return static_cast<int>(p >> 8 & 255); }
int blueOf(uint32_t p) { return static_cast<int>(p & 255); }
int brightnessOf(uint32_t p) { return redOf(p) + greenOf(p) + blueOf(p); }

const Color kRed = Color::rgb(220, 30, 40);
const Color kBlue = Color::rgb(20, 60, 200);
const Color kGreen = Color::rgb(20, 160, 60);
const Color kWhite = Color::rgb(255, 255, 255);

TEST(PainterColor, PackAndUnpackRoundTrip) {
  const uint32_t p = packColor(Color::rgb(12, 34, 56, 78));
  EXPECT_EQ(p, 0x4E0C2238u);
  EXPECT_EQ(packColor(unpackColor(p)), p);
  EXPECT_EQ(packColor(Color{2, -1, 0.5f, 1}), 0xFFFF0080u);  // clamped
}

TEST(PainterColor, BlendIsSourceOverInStraightAlpha) {
  Image image = makeBlankImage(2, 1, {0, 0, 0, 0});
  image.pixels[0] = packColor(kBlue);
  blendPixel(image, 0, 0, Color::rgb(255, 0, 0), 0.5f);
  blendPixel(image, 1, 0, Color::rgb(255, 0, 0), 0.5f);
  // Over opaque blue: half red, half blue, still opaque.
  EXPECT_EQ(alphaOf(image.at(0, 0)), 255);
  EXPECT_NEAR(redOf(image.at(0, 0)), (255 + 20) / 2, 1);
  EXPECT_NEAR(blueOf(image.at(0, 0)), 100, 1);
  // Over transparency: pure red at half alpha (no darkening from the empty pixel).
  EXPECT_EQ(redOf(image.at(1, 0)), 255);
  EXPECT_NEAR(alphaOf(image.at(1, 0)), 128, 1);
  // Off-image pixels are ignored rather than written out of bounds.
  blendPixel(image, -1, 0, kRed, 1);
  blendPixel(image, 2, 0, kRed, 1);
}

// Each shape painted on an empty 64×64 image: a point that must be covered in full and one that
// must be left untouched.
struct ShapeCase {
  std::string name;
  std::function<void(Image&)> paint;
  Vec2 inside;
  Vec2 outside;
};

TEST(PainterShapes, CoverInsideAndLeaveOutsideAlone) {
  const Vec2 starPoints[] = {{10, 10}, {50, 12}, {30, 54}};
  const std::vector<ShapeCase> cases = {
      {"circle", [](Image& i) { fillCircle(i, {32, 32}, 20, kRed); }, {32, 32}, {32, 2}},
      {"ring band", [](Image& i) { strokeRing(i, {32, 32}, 30, 6, kRed); }, {32, 5}, {32, 32}},
      {"ring outside", [](Image& i) { strokeRing(i, {32, 32}, 20, 6, kRed); }, {32, 15}, {32, 8}},
      {"arc within its angles", [](Image& i) { strokeArc(i, {32, 32}, 20, 4, 0, kPi * 0.5f, kRed); },
       {32 + 14.1f, 32 + 14.1f}, {32 - 14.1f, 32 - 14.1f}},
      {"rounded rect", [](Image& i) { fillRoundedRect(i, {8, 8, 48, 24}, 10, kRed); }, {32, 20}, {9, 9}},
      {"rounded rect outline", [](Image& i) { strokeRoundedRect(i, {8, 8, 48, 48}, 4, 3, kRed); },
       {32, 9.5f}, {32, 32}},
      {"line", [](Image& i) { drawLine(i, {8, 8}, {56, 56}, 4, kRed); }, {32, 32}, {56, 8}},
      {"triangle", [&](Image& i) { fillPolygon(i, starPoints, kRed); }, {30, 25}, {10, 50}},
      {"star tip up", [](Image& i) { fillStar(i, {32, 32}, 28, 0.4f, 5, 0, kRed); }, {32, 7}, {32, 60}},
      {"crescent opening to +x", [](Image& i) { fillCrescent(i, {32, 32}, 24, 0.8f, 0.3f, 0, kRed); },
       {12, 32}, {40, 32}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Image image = makeBlankImage(64, 64, {0, 0, 0, 0});
    c.paint(image);
    const uint32_t in = image.at(static_cast<int>(c.inside.x), static_cast<int>(c.inside.y));
    EXPECT_EQ(in, packColor(kRed));
    EXPECT_EQ(image.at(static_cast<int>(c.outside.x), static_cast<int>(c.outside.y)), 0u);
  }
}

TEST(PainterShapes, EdgesAreAntialiasedOverAboutOnePixel) {
  Image image = makeBlankImage(64, 1, {0, 0, 0, 0});
  // Edge at x = 40.3: pixel 39 (centre 39.5) is inside, 40 (centre 40.5) partly, 41 outside.
  fillRoundedRect(image, {-5, -5, 45.3f, 20}, 0, kRed);
  EXPECT_EQ(alphaOf(image.at(39, 0)), 255);
  EXPECT_NEAR(alphaOf(image.at(40, 0)), 0.3 * 255, 3);
  EXPECT_EQ(alphaOf(image.at(41, 0)), 0);
}

// Every pixel of a large shape, deep inside or on its edge, has the coverage of its own distance
// to the edge (tiles wholly inside or outside are not worked out pixel by pixel: none may differ).
TEST(PainterShapes, EveryPixelHasTheCoverageOfItsDistance) {
  struct Case {
    const char* name;
    std::function<void(Image&)> paint;
    std::function<float(float, float)> distance;
  };
  const std::vector<Case> cases = {
      {"circle", [](Image& i) { fillCircle(i, {70.3f, 61.7f}, 52.4f, kRed); },
       [](float x, float y) { return std::hypot(x - 70.3f, y - 61.7f) - 52.4f; }},
      {"rounded rect", [](Image& i) { fillRoundedRect(i, {6.4f, 9.2f, 121.1f, 98.7f}, 17.5f, kRed); },
       [](float x, float y) {
         const float qx = std::abs(x - (6.4f + 121.1f / 2)) - (121.1f / 2 - 17.5f);
         const float qy = std::abs(y - (9.2f + 98.7f / 2)) - (98.7f / 2 - 17.5f);
         return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - 17.5f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image = makeBlankImage(140, 124, {0, 0, 0, 0});
    c.paint(image);
    int wrong = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const float coverage = std::clamp(0.5f - c.distance(x + 0.5f, y + 0.5f), 0.0f, 1.0f);
        if (std::abs(alphaOf(image.at(x, y)) - coverage * 255) > 1.5f) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PainterMakers, DiscIsCentredOpaqueAndSoftEdged) {
  const int size = 64;
  const Image disc = makeDisc(size, kRed, kBlue, 0.0f);
  ASSERT_EQ(disc.width, size);
  ASSERT_EQ(disc.height, size);
  ASSERT_EQ(disc.pixels.size(), static_cast<size_t>(size * size));
  // Unshaded: the face is exactly the base colour, the rim band the rim colour.
  EXPECT_EQ(disc.at(32, 32), packColor(kRed));
  EXPECT_EQ(disc.at(32, 3), packColor(kBlue));
  // Corners lie outside: transparent, but coloured like the rim so filtering adds no dark fringe.
  EXPECT_EQ(alphaOf(disc.at(0, 0)), 0);
  EXPECT_EQ(disc.at(0, 0) & 0xFFFFFF, packColor(kBlue) & 0xFFFFFF);
  // The outermost pixel on the vertical axis is partly covered.
  EXPECT_GT(alphaOf(disc.at(32, 0)), 0);
  EXPECT_LT(alphaOf(disc.at(32, 0)), 255);
}

TEST(PainterMakers, DiscShadingLightsTheTopLeftAndRingsCutGrooves) {
  const Image flat = makeDisc(96, kRed, kRed, 0.0f);
  const Image lit = makeDisc(96, kRed, kRed, 1.0f);
  // Highlight towards the top-left, darker towards the bottom-right.
  EXPECT_GT(brightnessOf(lit.at(30, 30)), brightnessOf(flat.at(30, 30)));
  EXPECT_GT(brightnessOf(lit.at(30, 30)), brightnessOf(lit.at(66, 66)));
  // Two grooves on the face: at a third of the face radius the ringed disc is darker.
  const Image ringed = makeDisc(96, kRed, kRed, 0.0f, 2);
  const int grooveX = 48 + static_cast<int>((48 - 0.6f) * 0.87f / 3.0f);
  EXPECT_LT(brightnessOf(ringed.at(grooveX, 48)), brightnessOf(flat.at(grooveX, 48)));
  EXPECT_EQ(ringed.at(48, 48), flat.at(48, 48));
}

TEST(PainterMakers, DiscFromImageKeepsThePictureLeftAndRight) {
  Image face = makeStripes(40, 20, {kRed, kBlue}, StripeDirection::Vertical);
  const Image disc = makeDiscFromImage(64, face, kWhite, 0.0f);
  EXPECT_EQ(disc.at(22, 32), packColor(kRed));
  EXPECT_EQ(disc.at(42, 32), packColor(kBlue));
  EXPECT_EQ(alphaOf(disc.at(1, 1)), 0);
}

TEST(PainterMakers, RingLeavesItsMiddleEmpty) {
  const Image ring = makeRing(50, 5, kGreen);
  EXPECT_EQ(ring.at(25, 2), packColor(kGreen));
  EXPECT_EQ(alphaOf(ring.at(25, 25)), 0);
  EXPECT_EQ(alphaOf(ring.at(25, 12)), 0);
}

TEST(PainterMakers, SoftDiscFadesFromCentreToEdge) {
  const Image soft = makeSoftDisc(64, 0.3f);
  EXPECT_EQ(soft.at(32, 32), 0xFFFFFFFFu);
  EXPECT_GT(alphaOf(soft.at(32, 20)), alphaOf(soft.at(32, 6)));
  EXPECT_EQ(alphaOf(soft.at(0, 0)), 0);
}

TEST(PainterMakers, PanelRunsFromTopColourToBottomColourInsideItsBorder) {
  const Color top = Color::rgb(250, 200, 60), bottom = Color::rgb(160, 60, 10);
  const Image panel = makeRoundedPanel(120, 60, 12, top, bottom, kWhite, 3);
  EXPECT_EQ(panel.width, 120);
  EXPECT_EQ(panel.height, 60);
  EXPECT_EQ(panel.at(60, 2), packColor(kWhite));  // border
  EXPECT_GT(redOf(panel.at(60, 8)), redOf(panel.at(60, 52)));
  EXPECT_NEAR(greenOf(panel.at(60, 52)), 60 + (200 - 60) * (1 - 52.5 / 60), 6);
  EXPECT_EQ(alphaOf(panel.at(0, 0)), 0);  // rounded corner
}

TEST(PainterMakers, GradientGoesEdgeToEdgeAlongItsAxis) {
  const Image down = makeGradient(4, 11, kRed, kBlue, GradientAxis::TopToBottom);
  EXPECT_EQ(down.at(2, 0), packColor(kRed));
  EXPECT_EQ(down.at(2, 10), packColor(kBlue));
  EXPECT_EQ(down.at(0, 5), down.at(3, 5));
  const Image across = makeGradient(11, 4, kRed, kBlue, GradientAxis::LeftToRight);
  EXPECT_EQ(across.at(0, 2), packColor(kRed));
  EXPECT_EQ(across.at(10, 2), packColor(kBlue));
}

TEST(PainterMakers, StripesFollowTheirDirection) {
  struct Case {
    StripeDirection direction;
    Vec2 first, middle, last;
  };
  const Case cases[] = {
      {StripeDirection::Horizontal, {45, 5}, {45, 30}, {45, 55}},
      {StripeDirection::Vertical, {15, 30}, {45, 30}, {75, 30}},
  };
  for (const Case& c : cases) {
    const Image stripes = makeStripes(90, 60, {kRed, kWhite, kGreen}, c.direction);
    EXPECT_EQ(stripes.at(static_cast<int>(c.first.x), static_cast<int>(c.first.y)), packColor(kRed));
    EXPECT_EQ(stripes.at(static_cast<int>(c.middle.x), static_cast<int>(c.middle.y)), packColor(kWhite));
    EXPECT_EQ(stripes.at(static_cast<int>(c.last.x), static_cast<int>(c.last.y)), packColor(kGreen));
  }
}

TEST(PainterMakers, FlagPaintsStripesHoistAndEmblem) {
  FlagDesign design;
  design.stripes = {kRed, kWhite, kGreen};
  design.stripeWeights = {1, 2, 1};
  design.hoistColor = kBlue;
  design.emblem = FlagEmblem::Star;
  design.emblemColor = kGreen;
  design.emblemCenter = {0.6f, 0.5f};
  const Image flag = makeFlag(120, 80, design);
  EXPECT_EQ(flag.at(100, 10), packColor(kRed));      // top quarter
  EXPECT_EQ(flag.at(100, 30), packColor(kWhite));    // wide middle stripe
  EXPECT_EQ(flag.at(100, 70), packColor(kGreen));
  EXPECT_EQ(flag.at(10, 40), packColor(kBlue));      // hoist triangle
  EXPECT_EQ(flag.at(72, 40), packColor(kGreen));     // star centre
  EXPECT_EQ(alphaOf(flag.at(0, 0)), 255);            // the flag is opaque to its edge
}

TEST(PainterMakers, FlagEmblemsLandWhereAsked) {
  struct Case {
    FlagEmblem emblem;
    Vec2 painted;    // must take the emblem colour
    Vec2 unpainted;  // must keep the field colour
  };
  const Case cases[] = {
      {FlagEmblem::Circle, {60, 40}, {60, 5}},
      {FlagEmblem::Crescent, {45, 40}, {60, 40}},
      {FlagEmblem::CrescentAndStar, {72, 40}, {62, 28}},
      {FlagEmblem::Cross, {60, 25}, {45, 25}},
      {FlagEmblem::NordicCross, {2, 40}, {20, 20}},
      {FlagEmblem::Diamond, {82, 40}, {100, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.emblem));
    FlagDesign design;
    design.stripes = {kBlue};
    design.emblem = c.emblem;
    design.emblemColor = kWhite;
    design.emblemSecondColor = kWhite;
    const Image flag = makeFlag(120, 80, design);
    EXPECT_EQ(flag.at(static_cast<int>(c.painted.x), static_cast<int>(c.painted.y)), packColor(kWhite));
    EXPECT_EQ(flag.at(static_cast<int>(c.unpainted.x), static_cast<int>(c.unpainted.y)), packColor(kBlue));
  }
}

TEST(PainterMakers, WoodGrainIsOpaqueBetweenItsColoursAndSeeded) {
  const Color light = Color::rgb(230, 190, 130), dark = Color::rgb(150, 95, 45);
  const Image a = makeWoodGrain(128, 64, light, dark, 7);
  const Image b = makeWoodGrain(128, 64, light, dark, 7);
  const Image c = makeWoodGrain(128, 64, light, dark, 8);
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_NE(a.pixels, c.pixels);
  int darkest = 255, lightest = 0;
  for (uint32_t p : a.pixels) {
    ASSERT_EQ(alphaOf(p), 255);
    ASSERT_GE(redOf(p), 150);
    ASSERT_LE(redOf(p), 230);
    darkest = std::min(darkest, redOf(p));
    lightest = std::max(lightest, redOf(p));
  }
  EXPECT_GT(lightest - darkest, 30);  // there is visible grain, not a flat fill

  // Wood to be covered in part: inside the rectangle left unpainted, every other pixel as before
  // (the corners of the rectangle are where an off-by-one would show).
  const Image framed = makeWoodGrain(128, 64, light, dark, 7, PixelRect{20, 10, 70, 30});
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) {
      const bool inside = x >= 20 && x < 90 && y >= 10 && y < 40;
      ASSERT_EQ(framed.at(x, y), inside ? packColor(light) : a.at(x, y)) << x << "," << y;
    }
}

TEST(PainterMakers, ArrowPointsToPlusX) {
  const Image arrow = makeArrow(100, 40, kWhite);
  EXPECT_EQ(arrow.at(92, 20), packColor(kWhite));   // near the tip
  EXPECT_EQ(alphaOf(arrow.at(97, 3)), 0);           // beside the tip
  EXPECT_EQ(arrow.at(2, 20), packColor(kWhite));    // shaft start
  EXPECT_EQ(alphaOf(arrow.at(2, 3)), 0);            // no head at the left
  EXPECT_EQ(arrow.at(60, 3), packColor(kWhite));    // the head is wide
}

TEST(PainterMakers, BlitDrawsOneImageOverAnother) {
  Image target = makeBlankImage(10, 10, kBlue);
  const Image spot = makeBlankImage(2, 2, kRed);
  blitImage(target, spot, 8, 8);  // partly off the edge
  EXPECT_EQ(target.at(9, 9), packColor(kRed));
  EXPECT_EQ(target.at(7, 7), packColor(kBlue));
}

}  // namespace
}  // namespace engine

namespace {

TEST(PaintOnceTest, PaintsOnlyWhatIsMissingAndGivesIdsInTheJobsOrder) {
  engine::TextureLibrary& library = engine::TextureLibrary::global();
  const engine::TextureId existing = library.add("paint-once/existing", engine::makeBlankImage(2, 2));
  std::atomic<int> painted{0};
  std::vector<engine::TextureId> ids(40, 0);
  std::vector<engine::PaintJob> jobs;
  engine::TextureId existingId = 0;
  jobs.push_back({"paint-once/existing", [&] {
                    ++painted;
                    return engine::makeBlankImage(1, 1);
                  },
                  &existingId});
  for (int i = 0; i < 40; ++i) {
    jobs.push_back({"paint-once/" + std::to_string(i), [&painted, i] {
                      ++painted;
                      return engine::makeBlankImage(i + 1, 1);
                    },
                    &ids[static_cast<size_t>(i)]});
  }
  engine::paintOnce(jobs);
  EXPECT_EQ(painted.load(), 40);
  EXPECT_EQ(existingId, existing);
  for (int i = 0; i < 40; ++i) {
    const auto id = ids[static_cast<size_t>(i)];
    EXPECT_EQ(library.find("paint-once/" + std::to_string(i)), id);
    ASSERT_NE(library.image(id), nullptr);
    EXPECT_EQ(library.image(id)->width, i + 1) << "each picture under its own name";
    if (i > 0) {
      EXPECT_EQ(id, ids[static_cast<size_t>(i - 1)] + 1) << "ids follow the jobs' order";
    }
  }
  // A second call paints nothing and returns the same ids.
  std::vector<engine::TextureId> again = ids;
  for (size_t i = 1; i < jobs.size(); ++i) jobs[i].id = &again[i - 1];
  engine::paintOnce(jobs);
  EXPECT_EQ(painted.load(), 40);
  EXPECT_EQ(again, ids);
}

}  // namespace

namespace {

TEST(PaintWhenNeededTest, PaintsEachPictureWhenFirstAskedForAndAgainAfterRelease) {
  engine::TextureLibrary& library = engine::TextureLibrary::global();
  static std::atomic<int> painted{0};
  painted = 0;
  const engine::TextureId existing = library.add("paint-lazily/existing", engine::makeBlankImage(3, 3));
  std::vector<engine::TextureId> ids(12, 0);
  engine::TextureId existingId = 0;
  std::vector<engine::PaintJob> jobs;
  jobs.push_back({"paint-lazily/existing", [] {
                    ++painted;
                    return engine::makeBlankImage(1, 1);
                  },
                  &existingId});
  for (int i = 0; i < 12; ++i) {
    jobs.push_back({"paint-lazily/" + std::to_string(i), [i] {
                      ++painted;
                      return engine::makeDisc(8 + i, engine::Color::rgb(200, 10, 10), engine::Color::rgb(90, 0, 0), 0.8f);
                    },
                    &ids[static_cast<size_t>(i)]});
  }
  engine::paintWhenNeeded(jobs);
  EXPECT_EQ(painted.load(), 0) << "registering paints nothing";
  EXPECT_EQ(existingId, existing);
  for (int i = 1; i < 12; ++i) EXPECT_EQ(ids[static_cast<size_t>(i)], ids[static_cast<size_t>(i - 1)] + 1);
  EXPECT_FALSE(library.hasPixels(ids[0]));

  // Asked for one by one, or several at once on all cores: each is painted once, as it would be
  // eagerly.
  ASSERT_NE(library.image(ids[0]), nullptr);
  EXPECT_EQ(library.image(ids[0])->width, 8);
  library.paintMissing(ids);
  EXPECT_EQ(painted.load(), 12);
  for (int i = 0; i < 12; ++i) {
    const engine::Image* image = library.image(ids[static_cast<size_t>(i)]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels, engine::makeDisc(8 + i, engine::Color::rgb(200, 10, 10), engine::Color::rgb(90, 0, 0), 0.8f).pixels);
  }
  EXPECT_EQ(painted.load(), 12);

  // Released pixels come back the same; a picture added with pixels keeps them.
  const std::vector<uint32_t> before = library.image(ids[5])->pixels;
  library.releasePixels(ids[5]);
  library.releasePixels(existing);
  EXPECT_FALSE(library.hasPixels(ids[5]));
  EXPECT_TRUE(library.hasPixels(existing));
  EXPECT_EQ(library.image(ids[5])->pixels, before);
  EXPECT_EQ(painted.load(), 13);

  // A second registration keeps the entries and paints nothing.
  std::vector<engine::TextureId> again = ids;
  for (size_t i = 1; i < jobs.size(); ++i) jobs[i].id = &again[i - 1];
  engine::paintWhenNeeded(jobs);
  EXPECT_EQ(again, ids);
  EXPECT_EQ(painted.load(), 13);
}

}  // namespace
