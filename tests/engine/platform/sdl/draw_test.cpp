#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/platform/sdl/sdl_software_canvas.h"
#include "engine/render/painter.h"

namespace engine {
namespace {

// A 160 × 90 canvas with the camera 9 units tall: 10 pixels per unit, world (0, 0) at pixel
// (80, 45) counted from the top-left.
constexpr int kWidth = 160, kHeight = 90;
const Color kClear = Color::rgb(0, 0, 0);
const Color kRed = Color::rgb(255, 0, 0), kGreen = Color::rgb(0, 255, 0), kBlue = Color::rgb(0, 0, 255);
const Color kWhite = Color::rgb(255, 255, 255);

int channel(uint32_t p, int shift) { return static_cast<int>(p >> shift & 255); }

// Pixel of a world point, counted from the top-left.
int pixelX(float worldX) { return static_cast<int>(std::floor(80 + worldX * 10)); }
int pixelY(float worldY) { return static_cast<int>(std::floor(45 - worldY * 10)); }

DrawItem quad(Vec2 center, Vec2 size, Color color, TextureId texture = 0) {
  DrawItem item;
  item.kind = DrawKind::Quad;
  item.center = center;
  item.size = size;
  item.color = color;
  item.texture = texture;
  return item;
}

DrawItem label(const std::string& text, Vec2 anchor, float height, TextAlign align) {
  DrawItem item;
  item.kind = DrawKind::Text;
  item.text = text;
  item.center = anchor;
  item.textHeight = height;
  item.align = align;
  item.color = kWhite;
  return item;
}

// A 2 × 2 picture, one colour per quarter: red top-left, green top-right, blue bottom-left,
// white bottom-right (shows orientation and flips).
TextureId quartersTexture() {
  Image image = makeBlankImage(32, 32);
  fillRoundedRect(image, {0, 0, 16, 16}, 0, kRed);
  fillRoundedRect(image, {16, 0, 16, 16}, 0, kGreen);
  fillRoundedRect(image, {0, 16, 16, 16}, 0, kBlue);
  fillRoundedRect(image, {16, 16, 16, 16}, 0, kWhite);
  return TextureLibrary::global().add("draw_test/quarters", std::move(image));
}

class SdlDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    canvas_ = SdlSoftwareCanvas::create(kWidth, kHeight, error);
    ASSERT_TRUE(canvas_) << error;
    camera_.halfHeight = 4.5f;
    list_.clearColor = kClear;
  }
  void draw() { canvas_->draw(list_, camera_); }
  // A canvas like the test's that draws every item every frame: the picture to compare with.
  static std::unique_ptr<SdlSoftwareCanvas> everyItemCanvas() {
    std::string error;
    std::unique_ptr<SdlSoftwareCanvas> canvas = SdlSoftwareCanvas::create(kWidth, kHeight, error);
    EXPECT_TRUE(canvas) << error;
    if (canvas) canvas->drawer().setLayerEnabled(false);
    return canvas;
  }
  // Draws the list on the test's canvas and on `plain`, and checks that every pixel is the same.
  void drawAndCompare(SdlSoftwareCanvas& plain, const std::string& what) {
    draw();
    plain.draw(list_, camera_);
    ASSERT_EQ(canvas_->toImage().pixels, plain.toImage().pixels) << what;
  }
  uint32_t at(float worldX, float worldY) const { return canvas_->pixel(pixelX(worldX), pixelY(worldY)); }

  std::unique_ptr<SdlSoftwareCanvas> canvas_;
  Camera camera_;
  DrawList list_;
};

TEST_F(SdlDrawTest, ClearsToTheListColourAndDrawsOnlyListedItems) {
  list_.clearColor = Color::rgb(10, 20, 30);
  draw();
  EXPECT_EQ(at(0, 0), 0xFF0A141Eu);
  EXPECT_EQ(canvas_->pixel(0, 0), 0xFF0A141Eu);
  EXPECT_EQ(canvas_->pixel(kWidth - 1, kHeight - 1), 0xFF0A141Eu);
  // A fully transparent item leaves no trace either.
  list_.items.push_back(quad({0, 0}, {4, 4}, withAlpha(kRed, 0)));
  draw();
  EXPECT_EQ(at(0, 0), 0xFF0A141Eu);
}

TEST_F(SdlDrawTest, PlainQuadCoversItsWorldRectangle) {
  list_.items.push_back(quad({-4, 2}, {2, 2}, kRed));
  draw();
  EXPECT_EQ(at(-4, 2), packColor(kRed));
  EXPECT_EQ(at(-4.9f, 1.1f), packColor(kRed));  // just inside the corners
  EXPECT_EQ(at(-3.1f, 2.9f), packColor(kRed));
  EXPECT_EQ(at(-5.2f, 2), packColor(kClear));   // just outside
  EXPECT_EQ(at(-4, 0.8f), packColor(kClear));
  EXPECT_EQ(at(-4, 3.2f), packColor(kClear));
}

TEST_F(SdlDrawTest, TexturedQuadsKeepOrientationAndMirrorWithNegativeSize) {
  const TextureId quarters = quartersTexture();
  struct Case {
    const char* name;
    Vec2 size;
    Color topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {"upright", {4, 4}, kRed, kGreen, kBlue, kWhite},
      {"mirrored in x", {-4, 4}, kGreen, kRed, kWhite, kBlue},
      {"mirrored in y", {4, -4}, kBlue, kWhite, kRed, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list_.items = {quad({0, 0}, c.size, kWhite, quarters)};
    draw();
    EXPECT_EQ(at(-1, 1), packColor(c.topLeft));
    EXPECT_EQ(at(1, 1), packColor(c.topRight));
    EXPECT_EQ(at(-1, -1), packColor(c.bottomLeft));
    EXPECT_EQ(at(1, -1), packColor(c.bottomRight));
  }
}

TEST_F(SdlDrawTest, ColourTintsTheTexture) {
  const TextureId quarters = quartersTexture();
  list_.items = {quad({0, 0}, {4, 4}, Color{1, 0.5f, 0.5f, 1}, quarters)};
  draw();
  const uint32_t tinted = at(1, -1);  // the white quarter
  EXPECT_EQ(channel(tinted, 16), 255);
  EXPECT_NEAR(channel(tinted, 8), 128, 2);
  EXPECT_NEAR(channel(tinted, 0), 128, 2);
  // Half alpha over the clear colour: half as bright.
  list_.items = {quad({0, 0}, {4, 4}, Color{1, 1, 1, 0.5f}, quarters)};
  draw();
  EXPECT_NEAR(channel(at(1, -1), 16), 128, 2);
  EXPECT_NEAR(channel(at(1, -1), 8), 128, 2);
}

TEST_F(SdlDrawTest, FillAmountShowsThePartFromTheLeftEdge) {
  const TextureId quarters = quartersTexture();
  // Half of a 6-unit-wide quad: from x = -3 to 0.
  list_.items = {quad({0, 0}, {6, 2}, kGreen)};
  list_.items[0].fillAmount = 0.5f;
  draw();
  EXPECT_EQ(at(-2.5f, 0), packColor(kGreen));
  EXPECT_EQ(at(-0.2f, 0), packColor(kGreen));
  EXPECT_EQ(at(0.2f, 0), packColor(kClear));
  EXPECT_EQ(at(2.5f, 0), packColor(kClear));
  // On a texture the shown half carries the texture's left half, not the whole picture squeezed.
  list_.items = {quad({0, 0}, {4, 4}, kWhite, quarters)};
  list_.items[0].fillAmount = 0.5f;
  draw();
  EXPECT_EQ(at(-0.3f, 1), packColor(kRed));
  EXPECT_EQ(at(-0.3f, -1), packColor(kBlue));
  EXPECT_EQ(at(1, 1), packColor(kClear));
  // Nothing at all for an empty fill.
  list_.items[0].fillAmount = 0;
  draw();
  EXPECT_EQ(at(-1, 1), packColor(kClear));
}

TEST_F(SdlDrawTest, LaterItemsDrawOnTop) {
  list_.items = {quad({0, 0}, {4, 4}, kRed), quad({1, 0}, {4, 4}, kBlue)};
  draw();
  EXPECT_EQ(at(-1.5f, 0), packColor(kRed));
  EXPECT_EQ(at(0.5f, 0), packColor(kBlue));  // overlap: the later one
  std::swap(list_.items[0], list_.items[1]);
  draw();
  EXPECT_EQ(at(0.5f, 0), packColor(kRed));
}

TEST_F(SdlDrawTest, ThinQuadTurnedAQuarterStandsUpright) {
  list_.items = {quad({2, 0}, {6, 0.4f}, kGreen)};
  list_.items[0].rotationRad = kPi * 0.5f;
  draw();
  EXPECT_EQ(at(2, 2.5f), packColor(kGreen));
  EXPECT_EQ(at(2, -2.5f), packColor(kGreen));
  EXPECT_EQ(at(4.5f, 0), packColor(kClear));
  EXPECT_EQ(at(-0.5f, 0), packColor(kClear));
  // At 45° it runs along the diagonal through its centre.
  list_.items[0].rotationRad = kPi * 0.25f;
  draw();
  EXPECT_EQ(at(3.5f, 1.5f), packColor(kGreen));
  EXPECT_EQ(at(0.5f, -1.5f), packColor(kGreen));
  EXPECT_EQ(at(3.5f, -1.5f), packColor(kClear));
}

TEST_F(SdlDrawTest, RotationTurnsTheTextureCounterClockwise) {
  const TextureId quarters = quartersTexture();
  struct Case {
    float turns;  // quarter turns, counter-clockwise
    Color topLeft, topRight, bottomLeft, bottomRight;
  };
  // Each quarter turn moves every colour one corner on, counter-clockwise.
  const Case cases[] = {
      {1, kGreen, kWhite, kRed, kBlue},
      {2, kWhite, kBlue, kGreen, kRed},
      {3, kBlue, kRed, kWhite, kGreen},
      {-1, kBlue, kRed, kWhite, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turns);
    list_.items = {quad({0, 0}, {4, 4}, kWhite, quarters)};
    list_.items[0].rotationRad = c.turns * kPi * 0.5f;
    draw();
    EXPECT_EQ(at(-1, 1), packColor(c.topLeft));
    EXPECT_EQ(at(1, 1), packColor(c.topRight));
    EXPECT_EQ(at(-1, -1), packColor(c.bottomLeft));
    EXPECT_EQ(at(1, -1), packColor(c.bottomRight));
  }
}

TEST_F(SdlDrawTest, TexturesDrawnSmallAreAveragedNotAliased) {
  // A one-pixel checkerboard drawn at an eighth of its size must read as grey.
  Image checker = makeBlankImage(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) checker.pixels[static_cast<size_t>(y) * 64 + x] = ((x + y) % 2) ? 0xFFFFFFFFu : 0xFF000000u;
  const TextureId id = TextureLibrary::global().add("draw_test/checker", std::move(checker));
  list_.items = {quad({0, 0}, {0.8f, 0.8f}, kWhite, id)};
  draw();
  const int grey = channel(at(0, 0), 16);
  EXPECT_GT(grey, 90);
  EXPECT_LT(grey, 165);
}

TEST_F(SdlDrawTest, TextSitsOnItsAnchorByAlignment) {
  struct Case {
    TextAlign align;
    float minX, maxX;  // where lit pixels may be, world x
  };
  const Case cases[] = {
      {TextAlign::Left, 0, 8},
      {TextAlign::Right, -8, 0},
      {TextAlign::Center, -4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    list_.items = {label("Carrom", {0, 0}, 1.6f, c.align)};
    draw();
    int lit = 0, litLeft = 0, litRight = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (channel(canvas_->pixel(x, y), 16) < 128) continue;
        ++lit;
        const float wx = (static_cast<float>(x) + 0.5f - 80) / 10, wy = (45 - static_cast<float>(y) - 0.5f) / 10;
        EXPECT_GE(wx, c.minX - 0.2f);
        EXPECT_LE(wx, c.maxX + 0.2f);
        EXPECT_LE(std::abs(wy), 0.8f + 0.2f);  // within the line's height around the anchor
        (wx < 0 ? litLeft : litRight)++;
      }
    }
    EXPECT_GT(lit, 40);
    if (c.align == TextAlign::Center) {
      EXPECT_GT(litLeft, lit / 4);
      EXPECT_GT(litRight, lit / 4);
    }
  }
}

TEST_F(SdlDrawTest, SteadyFramesUploadAndRasteriseNothing) {
  const TextureId quarters = quartersTexture();
  list_.items = {quad({-3, 0}, {2, 2}, kWhite, quarters), label("Score 12", {2, 0}, 1, TextAlign::Center),
                 label("النقاط", {2, -2}, 1, TextAlign::Center)};
  draw();
  const DrawStats first = canvas_->stats();
  EXPECT_GE(first.textureUploads, 1u);
  EXPECT_EQ(first.textRasterisations, 2u);
  for (int i = 0; i < 3; ++i) draw();
  EXPECT_EQ(canvas_->stats().textureUploads, first.textureUploads);
  EXPECT_EQ(canvas_->stats().textRasterisations, first.textRasterisations);
  // A new picture under the same name is uploaded once; a changed label is shaped once.
  Image replacement = makeBlankImage(32, 32, kBlue);
  TextureLibrary::global().add("draw_test/quarters", std::move(replacement));
  list_.items[1].text = "Score 13";
  draw();
  draw();
  EXPECT_EQ(canvas_->stats().textureUploads, first.textureUploads + 1);
  EXPECT_EQ(canvas_->stats().textRasterisations, first.textRasterisations + 1);
  EXPECT_EQ(at(-3, 0), packColor(kBlue));
}

// What a scene names ahead (a banner to come) is made one step at a time, in the order named:
// its picture painted, then uploaded at the level of its size on screen, then its line shaped;
// nothing of it is drawn. Shown later, after more frames than an unused line is kept, its first
// frame paints, uploads and shapes nothing and looks as if it had been drawn afresh.
TEST_F(SdlDrawTest, WhatIsNamedAheadIsMadeAStepAtATimeAndItsFirstShowMakesNothing) {
  int painted = 0;
  const TextureId banner = TextureLibrary::global().addLazy("draw_test/ahead-banner", [&painted] {
    ++painted;
    Image image = makeBlankImage(64, 16);
    fillRoundedRect(image, {0, 0, 32, 16}, 0, kRed);
    fillRoundedRect(image, {32, 0, 32, 16}, 0, kGreen);
    return image;
  });
  const DrawItem backdrop = quad({0, 0}, {16, 9}, kBlue);
  // Drawn at a quarter of its painted width: a smaller level than the picture's own.
  const std::vector<DrawItem> later = {quad({0, 1}, {1.6f, 0.4f}, kWhite, banner),
                                       label("Pocketed!", {0, -1}, 1, TextAlign::Center)};
  list_.items = {backdrop};
  list_.ahead = later;
  SdlDrawer& drawer = canvas_->drawer();
  draw();
  const DrawStats start = canvas_->stats();
  EXPECT_EQ(painted, 0) << "drawing a frame makes nothing named ahead";
  EXPECT_EQ(start.textRasterisations, 0u);

  struct Step {
    int painted;
    uint64_t uploads, lines;
  };
  const Step steps[] = {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}};
  for (const Step& step : steps) {
    EXPECT_TRUE(drawer.prepareAhead(list_, camera_));
    EXPECT_EQ(painted, step.painted);
    EXPECT_EQ(canvas_->stats().textureUploads - start.textureUploads, step.uploads);
    EXPECT_EQ(canvas_->stats().textRasterisations - start.textRasterisations, step.lines);
  }
  EXPECT_FALSE(drawer.prepareAhead(list_, camera_)) << "all of it is ready";
  EXPECT_EQ(at(0, 1), packColor(kBlue)) << "nothing named ahead is drawn";

  // Frames go by with it still named ahead, longer than a line nobody uses is kept.
  for (int frame = 0; frame < 400; ++frame) {
    draw();
    EXPECT_FALSE(drawer.prepareAhead(list_, camera_));
  }
  const DrawStats ready = canvas_->stats();
  list_.items = {backdrop, later[0], later[1]};
  list_.ahead.clear();
  draw();
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(canvas_->stats().textureUploads, ready.textureUploads);
  EXPECT_EQ(canvas_->stats().textRasterisations, ready.textRasterisations);
  const std::unique_ptr<SdlSoftwareCanvas> plain = everyItemCanvas();
  plain->draw(list_, camera_);
  EXPECT_EQ(canvas_->toImage().pixels, plain->toImage().pixels) << "the first show looks as if drawn afresh";
}

TEST_F(SdlDrawTest, CachedLayerShowsTheSamePictureAsDrawingEveryItem) {
  // The back of the picture stays (a textured board, a panel, a label), a piece moves over it and
  // then under a still button that is drawn after it, a clock label ticks; then the board's
  // picture and the view change and the layer must follow.
  const std::unique_ptr<SdlSoftwareCanvas> plain = everyItemCanvas();
  ASSERT_TRUE(plain);
  const TextureId board = TextureLibrary::global().add("draw_test/layer-board", makeWoodGrain(64, 64, kWhite, kRed, 3));
  list_.clearColor = Color::rgb(10, 20, 30);
  list_.items = {quad({0, 0}, {7, 7}, kWhite, board), quad({-5, 0}, {3, 8}, withAlpha(kBlue, 0.6f)),
                 label("Score 12", {-5, 2}, 1, TextAlign::Center), quad({0, 0}, {1, 1}, kGreen),
                 label("0:59", {5, 3}, 1, TextAlign::Right), quad({1.5f, 0.5f}, {5, 3}, withAlpha(kRed, 0.5f))};
  // Draws frame i with the piece at `piece` on both canvases, compares every pixel and returns
  // how many items came from the layer.
  auto frame = [&](int i, Vec2 piece) -> uint64_t {
    list_.items[3].center = piece;
    list_.items[4].text = std::to_string(100 - i);
    const uint64_t before = canvas_->stats().itemsFromLayer;
    drawAndCompare(*plain, "frame " + std::to_string(i));
    return canvas_->stats().itemsFromLayer - before;
  };
  // The piece wanders at the bottom left, away from the button.
  auto away = [](int i) { return Vec2{-3.0f + 0.1f * static_cast<float>(i % 5), -2.5f + 0.2f * static_cast<float>(i % 3)}; };
  EXPECT_EQ(frame(0, away(0)), 0u);
  EXPECT_EQ(frame(1, away(1)), 0u);
  EXPECT_EQ(frame(2, away(2)), 3u) << "the back: board, panel and score";
  int i = 3;
  for (; i < 40; ++i) frame(i, away(i));
  EXPECT_EQ(frame(i, away(i)), 4u) << "the still button in front of the piece joined in the end";
  ++i;
  EXPECT_EQ(canvas_->stats().layerBuilds, 2u);
  // The piece slides under the button, which must stay on top of it.
  for (int k = 0; k < 12; ++k, ++i) frame(i, {-2.5f + 0.3f * static_cast<float>(k), 0.5f});
  EXPECT_EQ(frame(i, {1, 1}), 3u) << "under the button: the button is drawn over the piece";
  ++i;
  EXPECT_EQ(canvas_->stats().layerBuilds, 3u);

  TextureLibrary::global().add("draw_test/layer-board", makeWoodGrain(64, 64, kBlue, kGreen, 4));
  for (int k = 0; k < 4; ++k, ++i) frame(i, {1, 1});
  EXPECT_EQ(canvas_->stats().layerBuilds, 4u);
  camera_.center = {0.5f, 0};
  for (int k = 0; k < 4; ++k, ++i) frame(i, {1, 1});
  EXPECT_EQ(canvas_->stats().layerBuilds, 5u);
  EXPECT_EQ(plain->stats().itemsFromLayer, 0u);
}

TEST_F(SdlDrawTest, DrawingOnlyWhatChangedKeepsThePictureAsItemsComeGoAndTurn) {
  // Over a still board: a turned piece spins across and off the screen's edge, a translucent
  // banner comes and goes at the end of the list, a shadow is put in before the piece (every
  // later item moves up a place) and taken out again, a label changes length.
  const std::unique_ptr<SdlSoftwareCanvas> plain = everyItemCanvas();
  ASSERT_TRUE(plain);
  const TextureId board = TextureLibrary::global().add("draw_test/partial-board", makeWoodGrain(64, 64, kWhite, kRed, 5));
  const DrawItem piece = quad({-6, 1}, {1.5f, 1}, kWhite, quartersTexture());
  const DrawItem shadow = quad({-6, 0.8f}, {1.6f, 1.1f}, withAlpha(kClear, 0.4f));
  const DrawItem banner = quad({0, -2}, {12, 2}, withAlpha(kBlue, 0.5f));
  list_.clearColor = Color::rgb(10, 20, 30);
  const std::vector<DrawItem> back = {quad({0, 0}, {7, 7}, kWhite, board), quad({-5, 0}, {3, 8}, withAlpha(kGreen, 0.6f)),
                                      label("Score", {5, 3}, 1, TextAlign::Right)};
  list_.items = back;
  list_.items.push_back(piece);
  list_.items.push_back(label("1", {-7, -3.5f}, 1, TextAlign::Left));
  for (int i = 0; i < 60; ++i) {
    DrawItem& moving = list_.items[list_.items.size() - 2];
    moving.center = {-6 + 0.25f * static_cast<float>(i), 1 + 0.05f * static_cast<float>(i)};
    moving.rotationRad = 0.2f * static_cast<float>(i);
    list_.items.back().text = std::string(static_cast<size_t>(1 + i % 7), '7');
    if (i == 15) list_.items.push_back(banner);
    if (i == 25) list_.items.pop_back();
    if (i == 30) list_.items.insert(list_.items.begin() + static_cast<std::ptrdiff_t>(back.size()), shadow);
    if (i == 40) list_.items.erase(list_.items.begin() + static_cast<std::ptrdiff_t>(back.size()));
    if (i >= 30 && i < 40) list_.items[back.size()].center = moving.center - Vec2{0, 0.2f};
    drawAndCompare(*plain, "frame " + std::to_string(i));
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(canvas_->stats().partialFrames, 30u);
}

TEST_F(SdlDrawTest, ALabelThatKeepsChangingLeavesTheLayerWhileAChangedBackdropComesBackAtOnce) {
  // A still screen whose clock ticks: the layer is drawn afresh once when the clock first
  // changes, not at every tick. Then the backdrop under everything changes colour once: the layer
  // takes it and what lies on it back within a few frames.
  const std::unique_ptr<SdlSoftwareCanvas> plain = everyItemCanvas();
  ASSERT_TRUE(plain);
  list_.items = {quad({0, 0}, {16, 9}, kBlue), quad({-5, 0}, {3, 8}, withAlpha(kGreen, 0.6f)),
                 label("Score", {-5, 2}, 1, TextAlign::Center), label("2:59", {5, 3}, 1, TextAlign::Right)};
  auto frame = [&](const char* what) { drawAndCompare(*plain, what); };
  for (int i = 0; i < 5; ++i) frame("still");
  const uint64_t built = canvas_->stats().layerBuilds;
  EXPECT_GE(built, 1u);
  for (int tick = 0; tick < 20; ++tick) {
    list_.items[3].text = "2:" + std::to_string(58 - tick);
    for (int i = 0; i < 4; ++i) frame("ticking");
  }
  EXPECT_LE(canvas_->stats().layerBuilds, built + 1) << "the clock left the layer once";

  list_.items[0].color = kRed;
  for (int i = 0; i < 5; ++i) frame("after the backdrop changed");
  const uint64_t before = canvas_->stats().itemsFromLayer;
  frame("settled again");
  EXPECT_EQ(canvas_->stats().itemsFromLayer - before, 3u) << "backdrop, panel and score are in the layer again";
}

// A large picture drawn scaled is resampled to its size once and then copied: the same pixels
// as scaling it on every draw where it is opaque, and a picture whose size keeps changing (an
// animation) is not copied at every step.
TEST(SdlDrawResampleTest, LargeScaledPicturesAreResampledOnceWithTheSamePixels) {
  constexpr int kW = 640, kH = 360;
  std::string error;
  auto resampled = SdlSoftwareCanvas::create(kW, kH, error);
  auto scaled = SdlSoftwareCanvas::create(kW, kH, error);
  ASSERT_TRUE(resampled && scaled) << error;
  for (auto* canvas : {resampled.get(), scaled.get()}) canvas->drawer().setLayerEnabled(false);
  scaled->drawer().setResamplingEnabled(false);
  Image backdrop = makeBlankImage(96, 54);
  for (int y = 0; y < 54; ++y)
    for (int x = 0; x < 96; ++x)
      backdrop.pixels[static_cast<size_t>(y) * 96 + x] = 0xFF000000u | static_cast<uint32_t>(x * 2) << 16 |
                                                         static_cast<uint32_t>(y * 4) << 8 | ((x + y) % 2 ? 255u : 0u);
  const TextureId id = TextureLibrary::global().add("draw_test/backdrop", std::move(backdrop));
  Camera camera;
  camera.halfHeight = 4.5f;  // 40 pixels per unit
  DrawList list;
  list.clearColor = kClear;
  list.items = {quad({0.3f, -0.2f}, {13.715f, 7.915f}, kWhite, id), quad({-6, 2}, {3, 3}, kRed)};
  for (int frame = 0; frame < 5; ++frame) {
    resampled->draw(list, camera);
    scaled->draw(list, camera);
    ASSERT_EQ(resampled->toImage().pixels, scaled->toImage().pixels) << "frame " << frame;
  }
  EXPECT_EQ(resampled->stats().resampledCopies, 1u) << "made once, then copied";
  EXPECT_EQ(scaled->stats().resampledCopies, 0u);

  // Growing every frame: at most one copy in 30 frames, the other steps drawn scaled.
  for (int frame = 0; frame < 20; ++frame) {
    list.items[0].size = {10.0f + 0.1f * static_cast<float>(frame), 6.0f};
    resampled->draw(list, camera);
    scaled->draw(list, camera);
  }
  EXPECT_LE(resampled->stats().resampledCopies, 2u);
}

TEST_F(SdlDrawTest, SavesAPng) {
  list_.items = {quad({0, 0}, {4, 4}, kRed)};
  draw();
  const std::string path = ::testing::TempDir() + "draw_test-" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(canvas_->savePng(path));
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  unsigned char magic[8] = {};
  EXPECT_EQ(std::fread(magic, 1, 8, file), 8u);
  std::fclose(file);
  EXPECT_EQ(magic[1], 'P');
  EXPECT_EQ(magic[2], 'N');
  EXPECT_EQ(magic[3], 'G');
  std::remove(path.c_str());
}

}  // namespace
}  // namespace engine
