// Each of the 21 teams' flags is its country's: the colour at a few telling points of each
// (bands in the right order and direction, the emblem where it belongs), as a table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/image.h"
#include "frontend/texts.h"
#include "scenes/team_flags.h"

namespace scenestest {
namespace {

// Each team's flag is painted by its index and sampled at a handful of points, and every sampled
// pixel must pass the colour test of the ink its table row names. The table's row number doubles
// as the team index, so the rows are first matched to the game's own country names. Inks are loose
// colour ranges rather than exact values, which leaves the painter free to choose its shades.
enum Ink { Red, White, Green, Blue, Yellow, Black, Orange, Maroon, Sky, Navy };

// Rough hues: a flag's red is never taken for its maroon, its blue for its navy.
bool looksLike(uint32_t argb, Ink ink) {
  // Unpacks 0xAARRGGBB into channels from 0 to 255. Alpha is dropped here, so the caller has to
  // test it separately.
  const int r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
  switch (ink) {
    case Red: return r > 170 && g < 70 && b < 80;
    case White: return r > 225 && g > 225 && b > 225;
    // Compared with the other channels, so dark and light greens both pass: (0, 100, 50) does, a
    // grey never can.
    case Green: return g > 60 && g > r + 35 && g > b + 10;
    case Blue: return b > 100 && b > r + 60 && g < 150;
    case Yellow: return r > 220 && g > 170 && b < 80;
    case Black: return r < 40 && g < 40 && b < 40;
    case Orange: return r > 220 && g > 120 && g < 180 && b < 90;
    // The upper limit keeps this apart from Red, which starts above 170; a red channel of exactly
    // 170 is neither.
    case Maroon: return r > 100 && r < 170 && g < 50 && b > 30 && b < 90;
    case Sky: return b > 190 && g > 140 && r > 90 && r < 150;
    case Navy: return b > 90 && r < 40 && g < 40;
  }
  return false;
}

struct Point {
  float x, y;  // fractions of the width and height from the top-left
  Ink ink;
};
struct Flag {
  const char* country;
  std::vector<Point> points;
};

TEST(TeamFlagsTest, EachFlagIsItsCountrys) {
  // Points are picked so that a turned or mirrored flag fails: Denmark's upright is sampled at x
  // 0.38, and mirrored it would stand near 0.62, leaving red there.
  const std::vector<Flag> flags = {
      {"Pakistan", {{0.1f, 0.5f, White}, {0.9f, 0.2f, Green}, {0.9f, 0.8f, Green}, {0.47f, 0.62f, White}}},
      {"India", {{0.1f, 0.15f, Orange}, {0.1f, 0.5f, White}, {0.1f, 0.85f, Green}, {0.5f, 0.5f, Navy}}},
      {"Canada", {{0.1f, 0.5f, Red}, {0.9f, 0.5f, Red}, {0.3f, 0.1f, White}, {0.5f, 0.5f, Red}}},
      {"Barbados", {{0.1f, 0.5f, Blue}, {0.9f, 0.5f, Blue}, {0.4f, 0.9f, Yellow}, {0.5f, 0.6f, Black}}},
      {"Germany", {{0.5f, 0.15f, Black}, {0.5f, 0.5f, Red}, {0.5f, 0.85f, Yellow}}},
      {"Japan", {{0.1f, 0.1f, White}, {0.5f, 0.5f, Red}, {0.9f, 0.9f, White}}},
      {"Maldives", {{0.1f, 0.1f, Red}, {0.65f, 0.5f, Green}, {0.4f, 0.5f, White}}},
      {"Denmark", {{0.1f, 0.1f, Red}, {0.38f, 0.1f, White}, {0.8f, 0.5f, White}, {0.8f, 0.8f, Red}}},
      {"Argentina", {{0.1f, 0.15f, Sky}, {0.1f, 0.5f, White}, {0.1f, 0.85f, Sky}, {0.5f, 0.5f, Yellow}}},
      {"Sudan", {{0.8f, 0.15f, Red}, {0.8f, 0.5f, White}, {0.8f, 0.85f, Black}, {0.05f, 0.5f, Green}}},
      {"Greece", {{0.8f, 0.05f, Blue}, {0.8f, 0.16f, White}, {0.8f, 0.95f, Blue}, {0.05f, 0.27f, White}}},
      {"Ghana", {{0.1f, 0.15f, Red}, {0.1f, 0.5f, Yellow}, {0.1f, 0.85f, Green}, {0.5f, 0.5f, Black}}},
      {"Qatar", {{0.1f, 0.5f, White}, {0.7f, 0.5f, Maroon}, {0.9f, 0.1f, Maroon}}},
      {"Guyana", {{0.05f, 0.5f, Red}, {0.7f, 0.5f, Yellow}, {0.9f, 0.1f, Green}, {0.9f, 0.9f, Green}}},
      {"Nigeria", {{0.15f, 0.5f, Green}, {0.5f, 0.5f, White}, {0.85f, 0.5f, Green}, {0.5f, 0.1f, White}}},
      {"Chile", {{0.1f, 0.25f, Blue}, {0.7f, 0.25f, White}, {0.5f, 0.8f, Red}, {0.17f, 0.25f, White}}},
      {"Malaysia", {{0.8f, 0.03f, Red}, {0.8f, 0.1f, White}, {0.05f, 0.1f, Navy}, {0.34f, 0.29f, Yellow}}},
      {"Jordan", {{0.8f, 0.15f, Black}, {0.8f, 0.5f, White}, {0.8f, 0.85f, Green}, {0.3f, 0.5f, Red}}},
      {"Sweden", {{0.1f, 0.1f, Blue}, {0.38f, 0.1f, Yellow}, {0.8f, 0.5f, Yellow}, {0.8f, 0.8f, Blue}}},
      {"Netherlands", {{0.5f, 0.15f, Red}, {0.5f, 0.5f, White}, {0.5f, 0.85f, Blue}}},
      {"Algeria", {{0.1f, 0.1f, Green}, {0.9f, 0.1f, White}, {0.35f, 0.5f, Red}}},
  };
  // Stops the test before the loop can index past the table's end.
  ASSERT_EQ(flags.size(), 21u);
  for (int team = 0; team < 21; ++team) {
    const Flag& f = flags[static_cast<size_t>(team)];
    // The table follows the teams' names, so each row checks the flag shown beside its name.
    ASSERT_EQ(std::string(kEnglishTexts.countries[static_cast<size_t>(team)]), f.country);
    // Adds the country to later failures in this pass, since the pixel messages give only the
    // point and colour.
    SCOPED_TRACE(f.country);
    const engine::Image flag = scenes::paintTeamFlag(team);
    ASSERT_EQ(flag.width, scenes::kFlagWidthPx);
    ASSERT_EQ(flag.height, scenes::kFlagHeightPx);
    for (const Point& p : f.points) {
      // Scaling by size minus one keeps a fraction of 1 on the last pixel. In a width of 100, 0.5
      // gives 49.5, cut to column 49.
      const uint32_t argb = flag.at(static_cast<int>(p.x * (flag.width - 1)), static_cast<int>(p.y * (flag.height - 1)));
      EXPECT_TRUE(looksLike(argb, p.ink)) << "at (" << p.x << ", " << p.y << "): " << std::hex << argb;
      EXPECT_EQ(argb >> 24, 255u) << "opaque at (" << p.x << ", " << p.y << ")";
    }
  }
}

}  // namespace
}  // namespace scenestest
