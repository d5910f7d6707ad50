// The real program in a window: run it under a virtual X server for a few seconds of frames,
// have it write a screenshot, and check the picture shows something (not one flat colour).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <set>
#include <string>

#include "support/program_run.h"
#include "support/temp_folder.h"

namespace {

// Distinct colours in a coarse grid over the picture.
size_t distinctColours(const std::string& png, int& width, int& height) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return 0;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) return 0;
  width = s->w;
  height = s->h;
  std::set<uint32_t> colours;
  for (int y = 0; y < s->h; y += 16)
    for (int x = 0; x < s->w; x += 16)
      colours.insert(static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]);
  SDL_FreeSurface(s);
  return colours.size();
}

TEST(ProgramWindowTest, ScreenshotOfEachSceneShowsAPicture) {
  if (!testsupport::haveXvfb()) GTEST_SKIP() << "Xvfb is missing (scripts/setup installs xvfb): window test skipped";
  const TempFolder folder;
  for (const char* scene : {"Dev-Bounce", "Game-c#", "Splash", "Menu-c#", "Config-c#"}) {
    SCOPED_TRACE(scene);
    const std::string png = folder.path() + "/" + scene + ".png";
    const testsupport::ProgramResult run =
        testsupport::runProgram({.args = {"--scene", scene, "--frames", "90", "--screenshot", png}, .window = true});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    int width = 0, height = 0;
    const size_t colours = distinctColours(png, width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_GT(colours, 20u) << "the window showed (nearly) one flat colour";
  }
}

}  // namespace
