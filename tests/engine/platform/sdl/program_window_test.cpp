// The real program in a window: run it under a virtual X server for a few seconds of frames,
// have it write a screenshot, and check the picture shows something (not one flat colour).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <set>
#include <string>
#include <string_view>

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
    // The window opens fitted to the 1280 × 720 display: the largest 16:9 within 90% of it.
    EXPECT_EQ(width, 1152);
    EXPECT_EQ(height, 648);
    EXPECT_GT(colours, 20u) << "the window showed (nearly) one flat colour";
  }
}

// A size asked for on the command line is the window's (and the screenshot's) size, made no
// taller than the 1280 × 720 display; a headless screenshot is drawn at it.
TEST(ProgramWindowTest, TheWindowTakesTheSizeAskedFor) {
  if (!testsupport::haveXvfb()) GTEST_SKIP() << "Xvfb is missing (scripts/setup installs xvfb): window test skipped";
  struct Case {
    const char* args;
    int width, height;
  };
  for (const Case c : {Case{"--window 1024x768", 1024, 720}, Case{"--window 960x410", 960, 410},
                       Case{"--headless --window 800x600", 800, 600}}) {
    SCOPED_TRACE(c.args);
    const std::string png = testing::TempDir() + "carrom-window-size-" + std::to_string(getpid()) + ".png";
    std::remove(png.c_str());
    std::vector<std::string> args;
    for (std::string_view rest = c.args; !rest.empty();) {
      const size_t space = rest.find(' ');
      args.emplace_back(rest.substr(0, space));
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    for (const char* a : {"--scene", "Menu-c#", "--frames", "30", "--screenshot"}) args.emplace_back(a);
    args.push_back(png);
    const testsupport::ProgramResult run = testsupport::runProgram({.args = args, .window = true});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    int width = 0, height = 0;
    EXPECT_GT(distinctColours(png, width, height), 20u);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    std::remove(png.c_str());
  }
}

}  // namespace
