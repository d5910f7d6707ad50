// A picture painted in steps (PaintingSteps) has the pixels of the same painting done in one go,
// and the texture library paints such pictures a step at a time (paintSteps) exactly as far as the
// caller's budget says, finishing one asked for meanwhile where it stands, storing what it
// finishes in the asset cache and reading from there what the cache holds.
#include "engine/render/painting_steps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset_cache.h"
#include "engine/render/image.h"
#include "engine/render/painter.h"

namespace engine {
namespace {

constexpr int kWidth = 300, kHeight = 100;  // rows of 300 pixels: 27 rows a step

const Color kLight = Color::rgb(240, 220, 180), kDark = Color::rgb(120, 80, 40);

// Wood, a disc over it, then a sheen whose blend depends on what is under it (so a layer done
// out of order would show).
struct Layers {
  int rowCalls = 0, discCalls = 0, sheenCalls = 0;  // calls, per layer
  int woodRows = 0, sheenRows = 0;                   // rows painted
};

PaintingSteps painting(std::shared_ptr<Layers> calls) {
  PaintingSteps p(makeBlankImage(kWidth, kHeight, kLight));
  p.thenRows(kHeight, kWidth, [calls](Image& image, int yBegin, int yEnd) {
    ++calls->rowCalls;
    calls->woodRows += yEnd - yBegin;
    paintWoodGrainRows(image, kLight, kDark, 5, {}, yBegin, yEnd);
  });
  p.then([calls](Image& image) {
    ++calls->discCalls;
    fillCircle(image, {150, 50}, 40, Color::rgb(200, 20, 30, 180));
  });
  p.thenRows(kHeight, kWidth, [calls](Image& image, int yBegin, int yEnd) {
    ++calls->sheenCalls;
    calls->sheenRows += yEnd - yBegin;
    for (int y = yBegin; y < yEnd; ++y)
      for (int x = 0; x < kWidth; ++x) blendPixel(image, x, y, Color{1, 1, 1, 1}, 0.002f * static_cast<float>(y));
  });
  return p;
}

// The same picture painted the plain way, one call after another.
Image paintedPlainly() {
  Image image = makeWoodGrain(kWidth, kHeight, kLight, kDark, 5);
  fillCircle(image, {150, 50}, 40, Color::rgb(200, 20, 30, 180));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) blendPixel(image, x, y, Color{1, 1, 1, 1}, 0.002f * static_cast<float>(y));
  return image;
}

TEST(PaintingSteps, StepByStepOrInOneGoThePixelsOfThePlainPainting) {
  const Image plain = paintedPlainly();
  auto calls = std::make_shared<Layers>();
  PaintingSteps stepped = painting(calls);
  // Four bands of wood (27 rows a step), the disc, four bands of sheen.
  ASSERT_EQ(stepped.stepCount(), 9u);
  size_t steps = 0;
  while (!stepped.done()) {
    stepped.step();
    ++steps;
  }
  EXPECT_EQ(steps, 9u);
  EXPECT_EQ(calls->rowCalls, 4);
  EXPECT_EQ(calls->discCalls, 1);
  EXPECT_EQ(calls->sheenCalls, 4);
  const Image a = stepped.finish();
  EXPECT_EQ(a.width, kWidth);
  EXPECT_EQ(a.pixels, plain.pixels);
  EXPECT_EQ(painting(std::make_shared<Layers>()).finish().pixels, plain.pixels) << "in one go";
  // Part stepped, then finished in one go: still the same picture.
  PaintingSteps part = painting(std::make_shared<Layers>());
  for (int k = 0; k < 6; ++k) part.step();
  EXPECT_EQ(part.finish().pixels, plain.pixels);
}

// A library of its own: the global one holds other tests' pictures.
class PaintStepsTest : public ::testing::Test {
 protected:
  TextureLibrary library;
  std::shared_ptr<Layers> calls = std::make_shared<Layers>();
  int makes = 0;  // times the steps were laid out (a painting begun)
  TextureId addStepped(const std::string& name) {
    return library.addLazyInSteps(name, [this] {
      ++makes;
      return painting(calls);
    });
  }
  // Stops after `n` steps: asked after each step, says "enough" at the n-th.
  static std::function<bool()> after(int n, int& asked) {
    return [n, &asked] { return ++asked >= n; };
  }
};

TEST_F(PaintStepsTest, ItPaintsAsManyStepsAsTheBudgetAllowsAndThePictureJoinsWhenDone) {
  const TextureId id = addStepped("painting_steps_test/budget");
  const std::vector<TextureId> ids{id};
  int asked = 0;
  // The first step lays the painting out (a read from the cache comes first, and fails: none is
  // open); three more paint three bands.
  EXPECT_TRUE(library.paintSteps(ids, after(4, asked)));
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(makes, 1);
  EXPECT_EQ(calls->rowCalls, 3);
  EXPECT_FALSE(library.hasPixels(id));
  EXPECT_EQ(library.paintCount(), 0u);
  // At least one step, however little the frame has left.
  asked = 0;
  EXPECT_TRUE(library.paintSteps(ids, after(0, asked)));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(calls->rowCalls, 4);
  // The rest: five steps (disc, four bands of sheen), then the picture is in, painted once.
  asked = 0;
  EXPECT_FALSE(library.paintSteps(ids, after(100, asked)));
  EXPECT_EQ(asked, 5);
  EXPECT_TRUE(library.hasPixels(id));
  EXPECT_EQ(library.paintCount(), 1u);
  EXPECT_EQ(makes, 1);
  EXPECT_EQ(calls->rowCalls, 4);
  EXPECT_EQ(calls->sheenCalls, 4);
  EXPECT_EQ(library.image(id)->pixels, paintedPlainly().pixels);
  // Painted: nothing more to do, no step.
  asked = 0;
  EXPECT_FALSE(library.paintSteps(ids, after(100, asked)));
  EXPECT_EQ(asked, 0);
}

TEST_F(PaintStepsTest, APictureNeededWhilePartPaintedIsFinishedWhereItStands) {
  const TextureId id = addStepped("painting_steps_test/needed");
  const std::vector<TextureId> ids{id};
  int asked = 0;
  library.paintSteps(ids, after(3, asked));
  ASSERT_EQ(calls->rowCalls, 2);
  const Image* image = library.image(id);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixels, paintedPlainly().pixels);
  EXPECT_EQ(makes, 1) << "begun again";
  EXPECT_EQ(calls->woodRows, kHeight) << "rows painted twice or left out";
  EXPECT_EQ(calls->discCalls, 1);
  EXPECT_EQ(calls->sheenRows, kHeight);
  EXPECT_EQ(library.paintCount(), 1u);
  // Let go and asked for again, it is painted afresh.
  library.releasePixels(id);
  asked = 0;
  EXPECT_FALSE(library.paintSteps(ids, after(100, asked)));
  EXPECT_EQ(makes, 2);
  EXPECT_EQ(library.image(id)->pixels, paintedPlainly().pixels);
}

TEST_F(PaintStepsTest, PlainPicturesAreAStepEachAndThePicturesGoInTheirOrder) {
  int plainCalls = 0;
  const TextureId plain = library.addLazy("painting_steps_test/plain", [&plainCalls] {
    ++plainCalls;
    return makeBlankImage(8, 8);
  });
  const TextureId stepped = addStepped("painting_steps_test/after-plain");
  const TextureId given = library.add("painting_steps_test/given", makeBlankImage(4, 4));
  const std::vector<TextureId> ids{given, plain, stepped, 0, 999};
  int asked = 0;
  EXPECT_TRUE(library.paintSteps(ids, after(1, asked)));
  EXPECT_EQ(plainCalls, 1);
  EXPECT_TRUE(library.hasPixels(plain));
  EXPECT_EQ(makes, 0) << "the second picture begun before the first's step was counted";
  asked = 0;
  EXPECT_FALSE(library.paintSteps(ids, after(100, asked)));
  EXPECT_EQ(asked, 10);  // laid out, then nine steps; unknown ids and the given picture take none
  EXPECT_EQ(plainCalls, 1);

  // A plain picture after steps waits for the next call, whatever the budget left: it is one
  // step of its own length.
  int laterCalls = 0;
  const TextureId later = library.addLazy("painting_steps_test/plain-later", [&laterCalls] {
    ++laterCalls;
    return makeBlankImage(8, 8);
  });
  library.releasePixels(stepped);
  const std::vector<TextureId> again{stepped, later};
  asked = 0;
  EXPECT_TRUE(library.paintSteps(again, after(100, asked)));
  EXPECT_EQ(asked, 10);
  EXPECT_EQ(laterCalls, 0);
  asked = 0;
  EXPECT_FALSE(library.paintSteps(again, after(100, asked)));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(laterCalls, 1);
}

TEST_F(PaintStepsTest, WhatIsFinishedIsStoredInTheCacheAndACachedPictureIsOneStep) {
  AssetCache& cache = AssetCache::global();
  // Of this process: another test run on the machine must not clear it under this one.
  const std::string folder = ::testing::TempDir() + "painting_steps_test_" + std::to_string(getpid());
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(cache.open(folder, "art 1"));
  const TextureId id = addStepped("painting_steps_test/cached");
  const std::vector<TextureId> ids{id};
  int asked = 0;
  EXPECT_FALSE(library.paintSteps(ids, after(100, asked)));
  Image stored;
  ASSERT_TRUE(cache.loadImage("painting_steps_test/cached", stored));
  EXPECT_EQ(stored.pixels, paintedPlainly().pixels);

  library.releasePixels(id);
  asked = 0;
  EXPECT_FALSE(library.paintSteps(ids, after(100, asked)));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(makes, 1) << "painted again though the cache held it";
  EXPECT_EQ(library.image(id)->pixels, stored.pixels);
  cache.close();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine
