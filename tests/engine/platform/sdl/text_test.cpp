#include "engine/platform/sdl/sdl_text.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kPixelHeight = 32;

int alphaAt(const Image& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
  return static_cast<int>(image.at(x, y) >> 24);
}

// Where `part` sits inside `line`: the horizontal offset with the smallest mean alpha difference
// over the part's area (any vertical offset, since the line may be taller than the part).
struct Match {
  int x = -1;
  double meanDifference = 1e9;
};

Match findPart(const Image& line, const Image& part) {
  Match best;
  const int verticalSlack = std::abs(line.height - part.height) + 2;
  for (int dx = -2; dx + part.width <= line.width + 2; ++dx) {
    for (int dy = -verticalSlack; dy <= verticalSlack; ++dy) {
      long difference = 0;
      for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) difference += std::abs(alphaAt(part, x, y) - alphaAt(line, x + dx, y + dy));
      const double mean = static_cast<double>(difference) / (part.width * part.height);
      if (mean < best.meanDifference) best = {dx, mean};
    }
  }
  return best;
}

class SdlTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!text_.ready()) GTEST_SKIP() << "no fonts on this machine (install fonts-noto-core)";
  }
  SdlText text_;
};

TEST_F(SdlTextTest, ArabicLettersAreJoined) {
  // The same four letters, once as a word and once kept apart by zero-width non-joiners: joined
  // forms are narrower and differently drawn than isolated ones.
  const Image joined = text_.renderLineImage("سلام", kPixelHeight);
  const Image isolated = text_.renderLineImage("س\u200Cل\u200Cا\u200Cم", kPixelHeight);
  ASSERT_GT(joined.width, 0);
  ASSERT_GT(isolated.width, 0);
  EXPECT_LT(joined.width + 6, isolated.width);
  const std::vector<SdlText::Run> runs = text_.layoutLine("سلام", kPixelHeight);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].rightToLeft);
  EXPECT_NE(runs[0].family.find("Arabic"), std::string::npos) << runs[0].family;
}

TEST_F(SdlTextTest, LatinRunsStayLeftToRightInTheirFace) {
  const std::vector<SdlText::Run> runs = text_.layoutLine("Carrom 2024", kPixelHeight);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FALSE(runs[0].rightToLeft);
  EXPECT_EQ(runs[0].family, "Noto Sans");
  EXPECT_EQ(runs[0].text, "Carrom 2024");
}

// Mixed lines: each part, rendered alone, must be found intact in the whole line, and the parts
// must stand left to right in the listed (visual) order.
struct MixedCase {
  const char* line;
  std::vector<const char*> visualOrder;
};

TEST_F(SdlTextTest, MixedLinesAreLaidOutInVisualOrder) {
  const std::vector<MixedCase> cases = {
      // A paragraph that starts with Arabic runs right to left: the Arabic word is at the right.
      {"سلام English", {"English", "سلام"}},
      // Starting with English, the paragraph is left to right.
      {"English سلام", {"English", "سلام"}},
      // Right to left with English in the middle: the second Arabic word ends up leftmost.
      {"سلام English كيرم", {"كيرم", "English", "سلام"}},
      // Numbers in Arabic text keep the order of the source string ("12", not "21").
      {"النقاط 12 نقطة", {"نقطة", "12", "النقاط"}},
  };
  for (const MixedCase& c : cases) {
    SCOPED_TRACE(c.line);
    const Image line = text_.renderLineImage(c.line, kPixelHeight);
    ASSERT_GT(line.width, 0);
    int previousEnd = -1000;
    for (const char* partText : c.visualOrder) {
      SCOPED_TRACE(partText);
      const Image part = text_.renderLineImage(partText, kPixelHeight);
      const Match match = findPart(line, part);
      // Found intact. A run shaped next to a space may land a fraction of a pixel apart (a mean
      // difference of about 5 of 255); another word or the digits reversed differ by 20 or more.
      EXPECT_LT(match.meanDifference, 10.0);
      EXPECT_GE(match.x, previousEnd - 3);   // right of the part before it
      previousEnd = match.x + part.width;
    }
  }
}

TEST_F(SdlTextTest, RunsCoverTheLineWithoutGaps) {
  const std::vector<SdlText::Run> runs = text_.layoutLine("النقاط 12 نقطة", kPixelHeight);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].text, "12");
  EXPECT_FALSE(runs[1].rightToLeft);
  EXPECT_TRUE(runs[0].rightToLeft);
  EXPECT_TRUE(runs[2].rightToLeft);
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i].x, runs[i - 1].x + runs[i - 1].width);
  EXPECT_EQ(runs[0].x, 0);
  EXPECT_EQ(text_.renderLineImage("النقاط 12 نقطة", kPixelHeight).width, runs[2].x + runs[2].width);
}

TEST_F(SdlTextTest, LineHeightFollowsThePixelSize) {
  // The Latin box is the requested height; Arabic faces may reach further but never less.
  const Image small = text_.renderLineImage("Hxg", 20);
  const Image large = text_.renderLineImage("Hxg", 60);
  EXPECT_NEAR(small.height, 20, 1);
  EXPECT_NEAR(large.height, 60, 1);
  EXPECT_NEAR(static_cast<double>(large.width) / small.width, 3.0, 0.35);
  const SdlText::Line line = text_.renderLine("سلام", 20);
  ASSERT_NE(line.surface, nullptr);
  EXPECT_NEAR(line.pixelHeight, 20, 1);
  EXPECT_GE(line.boxTop, 0);
  EXPECT_GE(line.surface->h, line.boxTop + line.pixelHeight);
  SDL_FreeSurface(line.surface);
}

TEST_F(SdlTextTest, GlyphsAreWhiteWithAlphaAndEmptyTextDrawsNothing) {
  const Image image = text_.renderLineImage("Carrom", kPixelHeight);
  bool anyOpaque = false;
  for (uint32_t p : image.pixels) {
    ASSERT_EQ(p & 0xFFFFFF, 0xFFFFFFu);  // straight alpha: colour is white everywhere
    if ((p >> 24) == 255) anyOpaque = true;
  }
  EXPECT_TRUE(anyOpaque);
  EXPECT_EQ(text_.renderLineImage("", kPixelHeight).width, 0);
  const uint64_t before = text_.rasterisations();
  text_.renderLineImage("Again", kPixelHeight);
  EXPECT_EQ(text_.rasterisations(), before + 1);
}

TEST_F(SdlTextTest, MalformedUtf8IsDrawnNotFatal) {
  const Image image = text_.renderLineImage(std::string("ok\xC3(\xFF", 5), kPixelHeight);
  EXPECT_GT(image.width, 0);
}

// Without any font the game still runs: one error line per missing face, naming its package,
// and lines that draw nothing. Runs in a fresh process, since faces are looked up once per process.
TEST_F(SdlTextTest, ManySizesOverALongSessionKeepEveryLineDrawable) {
  // Each size opens fonts; once the cache is full it starts afresh. That must never happen in the
  // middle of a line that already holds a font (a crash inside the shaper under the sanitizers).
  // One Latin line, then Arabic lines (an Arabic and a Latin font each) at ever new sizes: the
  // cache fills up at every possible point of a line.
  ASSERT_GT(text_.renderLineImage("Score", 7).width, 0);
  for (int px = 8; px < 160; ++px) ASSERT_GT(text_.renderLineImage("سلام", px).width, 0) << px;
  EXPECT_GT(text_.renderLineImage("أهلا Carrom 25", 90).width, 0);
}

TEST(SdlTextWithoutFonts, ReportsEachMissingFaceAndDrawsNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string config = ::testing::TempDir() + "no_fonts-" + std::to_string(getpid()) + ".conf";
        FILE* file = std::fopen(config.c_str(), "w");
        std::fputs("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n", file);
        std::fclose(file);
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
        std::vector<std::string> errors;
        log::setCapture([&](LogLevel level, std::string_view line) {
          if (level == LogLevel::Error) errors.emplace_back(line);
        });
        SdlText text;
        const bool quiet = !text.ready() && text.renderLineImage("Carrom", 32).width == 0 &&
                           text.layoutLine("Carrom", 32).empty();
        int named = 0;
        for (const std::string& e : errors)
          if (e.find("fonts-noto-core") != std::string::npos || e.find("fonts-dejavu-core") != std::string::npos) ++named;
        std::exit(quiet && errors.size() == 3 && named == 3 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine
