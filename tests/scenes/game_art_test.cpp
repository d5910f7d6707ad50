// The match's long pictures (the board, the backgrounds behind it) painted a step at a time, as a
// page without threads paints them while the set-up is open, have the pixels they have painted
// in one go, as the desktop paints them on its threads.
#include "scenes/game_art.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/image.h"

namespace {

TEST(GameArt, TheLongPicturesPaintedInStepsAreThePicturesPaintedInOneGo) {
  const scenes::GameArt& art = scenes::gameArt();
  engine::TextureLibrary& library = engine::TextureLibrary::global();
  std::vector<engine::TextureId> ids{art.board};
  ids.insert(ids.end(), art.backgrounds.begin(), art.backgrounds.end());
  for (const engine::TextureId id : ids) {
    const std::string name(library.name(id));
    library.releasePixels(id);
    const engine::Image whole = *library.image(id);
    library.releasePixels(id);
    int steps = 0;
    const engine::TextureId one[] = {id};
    EXPECT_FALSE(library.paintSteps(one, [&steps] {
      ++steps;
      return false;
    }));
    ASSERT_TRUE(library.hasPixels(id)) << name;
    const engine::Image& stepped = *library.image(id);
    EXPECT_GT(steps, 4) << name << " is painted in one step";
    EXPECT_EQ(stepped.width, whole.width) << name;
    EXPECT_EQ(stepped.height, whole.height) << name;
    EXPECT_TRUE(stepped.pixels == whole.pixels) << name << " differs";
  }
}

}  // namespace
