/*
 * Exercises SdlWindow with a display: what it draws, when it draws, how SDL events become game
 * input, and how opening fails when no display answers. The renderer tests open a window for each
 * renderer they try, present a hand-built DrawList and compare pixels read from a screenshot or
 * from the X server. The input tests share a fixture whose SetUp opens one hidden window. They
 * push events onto SDL's queue, pumpEvents hands them to Input, and beginFrame makes them
 * readable, in that order. The last test swaps environment variables around each open and restores
 * them afterwards.
 */
#include "engine/platform/sdl/sdl_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/render/painter.h"

// Last: the X11 headers behind it define macros (None, Bool, ...) that other headers use as names.
#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>

namespace engine {
namespace {

// Needs a display: run under `scripts/with-xvfb`. Without one the tests are skipped.
class SdlWindowTest : public ::testing::Test {
 protected:
  // A skip or a fatal failure here keeps the test body from running, so the tests use window_
  // without a null check. An empty DISPLAY counts as none.
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under scripts/with-xvfb to test the window";
    WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    // The pointer test divides the output width by 320 to find the high-DPI factor, so this width
    // and that number must change together.
    options.width = 320;
    options.height = 180;
    std::string error;
    window_ = SdlWindow::open(options, error);
    ASSERT_TRUE(window_) << error;
  }
  // SDL copies the event into its queue, so a caller may alter and push the same struct again.
  // SDL_PushEvent gives 1 for queued, 0 for filtered out and a negative value for an error. The
  // assertion leaves only this helper; the calling test goes on.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  std::unique_ptr<SdlWindow> window_;
  // Carries input state from one pump to the next within a test. GoogleTest builds a new fixture
  // for each test, so nothing held here reaches the next one.
  Input input_;
};

// Each renderer shows the same frame, in the first frames and once the still items have gone
// into the cached layer (a backdrop, a tile and a marker standing still, a piece moving over them;
// placed so that a layer turned over or mirrored, or with its red and blue swapped, shows). With
// OpenGL the layer is blitted; with OpenGL ES 2 (the browser's WebGL) it is drawn into past the
// renderer's own switch of target, bottom row first, and turned over when copied.
TEST(SdlWindowRenderers, ScreenshotHoldsThePresentedFrameWithEitherRenderer) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under scripts/with-xvfb to test the window";
  struct Case {
    RendererChoice choice;
    bool software;
    const char* driver;  // SDL's renderer asked for by name, or null for the game's own choice
  };
  const Case cases[] = {{RendererChoice::Software, true, nullptr},
                        {RendererChoice::Accelerated, false, nullptr},
                        {RendererChoice::Accelerated, false, "opengles2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver ? c.driver : c.software ? "software" : "accelerated");
    // Holds SDL's renderer hint for one pass of the loop. The destructor also runs on `continue`
    // and on the returns inside ASSERT and GTEST_SKIP, so the hint cannot leak into later tests.
    // It is declared before the window, so it is set before the open and reset only after the
    // window is gone. With a null name it leaves the hint alone.
    struct DriverHint {
      explicit DriverHint(const char* name) : set(name != nullptr) {
        if (set) SDL_SetHint(SDL_HINT_RENDER_DRIVER, name);
      }
      ~DriverHint() {
        if (set) SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
      }
      DriverHint(const DriverHint&) = delete;
      DriverHint& operator=(const DriverHint&) = delete;
      bool set;
    } hint(c.driver);
    WindowOptions options;
    options.hidden = true;
    options.vsync = false;
    options.width = 320;
    options.height = 180;
    options.renderer = c.choice;
    std::string error;
    const std::unique_ptr<SdlWindow> window = SdlWindow::open(options, error);
    ASSERT_TRUE(window) << error;
    if (c.software) EXPECT_EQ(window->rendererName(), "software");
    else if (window->rendererName() == "software") GTEST_SKIP() << "no accelerated renderer here";
    if (c.driver && window->rendererName() != c.driver) {
      std::printf("no %s renderer here (%s): that case is not tried\n", c.driver, window->rendererName().c_str());
      continue;
    }

    DrawList list;
    list.clearColor = Color::rgb(0, 0, 255);
    DrawItem backdrop;
    backdrop.size = {30, 20};
    backdrop.color = Color::rgb(0, 0, 255);
    DrawItem tile;
    tile.center = {-3, 2};
    tile.size = {2, 2};
    tile.color = Color::rgb(0, 255, 0);
    DrawItem marker = tile;
    marker.center = {3, -2};
    marker.color = Color::rgb(255, 255, 0);
    DrawItem piece;
    piece.size = {2, 2};
    piece.color = Color::rgb(255, 0, 0);
    list.items = {backdrop, tile, marker, piece};
    Camera camera;
    for (int frame = 0; frame < 6; ++frame) {
      // The piece slides from x = 0 to x = 0.5 and, being 2 wide, never reaches past 1.5. The tile
      // covers -4 to -2 and the marker 2 to 4, so the sampled points stay uncovered in all six
      // frames.
      list.items[3].center.x = 0.1f * static_cast<float>(frame);
      window->present(list, camera);
      EXPECT_EQ(camera.viewportWidth(), window->outputWidth());
      // The process id keeps test processes that run at the same time from overwriting each
      // other's picture.
      const std::string path = ::testing::TempDir() + "window_test-" + std::to_string(getpid()) + ".png";
      ASSERT_TRUE(window->screenshot(path));
      SDL_Surface* loaded = IMG_Load(path.c_str());
      ASSERT_NE(loaded, nullptr) << IMG_GetError();
      // The loaded surface takes its format from the PNG. Converting it fixes four bytes a pixel,
      // read as 0xAARRGGBB, which the offsets and the expected values below depend on.
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(loaded);
      ASSERT_NE(argb, nullptr);
      EXPECT_EQ(argb->w, window->outputWidth());
      // Reads the pixel under a world point. Screen y counts up from the bottom while surface rows
      // count down from the top, hence the turn: with a height of 180, y = 0 is row 179 and y = 90
      // is row 89. Rows are stepped by pitch, since they may be padded. The camera must already
      // have been through present, which is expected to match its viewport to the output.
      auto pixel = [&](Vec2 world) {
        const Vec2 p = camera.worldToScreen({world.x, world.y, 0});
        const int x = static_cast<int>(p.x), y = argb->h - 1 - static_cast<int>(p.y);
        uint32_t value;
        std::memcpy(&value, static_cast<uint8_t*>(argb->pixels) + y * argb->pitch + x * 4, 4);
        return value;
      };
      SCOPED_TRACE(frame);
      // The last two samples are the empty corners opposite the tile and the marker. A layer
      // turned over would put green at (-3, -2), a mirrored one at (3, 2), and swapped channels
      // would make the red piece blue.
      EXPECT_EQ(pixel(list.items[3].center), 0xFFFF0000u);
      EXPECT_EQ(pixel({-3, 2}), 0xFF00FF00u);
      EXPECT_EQ(pixel({3, -2}), 0xFFFFFF00u);
      EXPECT_EQ(pixel({-3, -2}), 0xFF0000FFu);
      EXPECT_EQ(pixel({3, 2}), 0xFF0000FFu);
      SDL_FreeSurface(argb);
      std::remove(path.c_str());
    }
    EXPECT_GE(window->stats().layerBuilds, 1u) << "the still items went into the layer";
    if (window->rendererName() == "opengl") {
      EXPECT_GE(window->stats().layerBlits, 1u);
    }
    // A steady frame costs no uploads.
    const DrawStats before = window->stats();
    window->present(list, camera);
    EXPECT_EQ(window->stats().textureUploads, before.textureUploads);
  }
}

// What the window itself shows (read back from the X server, not from the renderer) is the
// frame, pixel for pixel, with either renderer: also where a frame goes on screen as a copy of
// the rectangle that changed, over frames in which a piece moves, a label ticks and a banner
// comes and goes.
TEST(SdlWindowRenderers, TheWindowShowsEachWholeFrameWhereOnlyWhatChangedIsCopied) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no DISPLAY: run under scripts/with-xvfb to test the window";
  for (const RendererChoice choice : {RendererChoice::Accelerated, RendererChoice::Software}) {
    WindowOptions options;
    // Hidden is not asked for here, unlike in the first test: XGetImage can read a window only
    // while it is mapped and viewable.
    options.vsync = false;
    options.width = 320;
    options.height = 180;
    options.renderer = choice;
    std::string error;
    const std::unique_ptr<SdlWindow> window = SdlWindow::open(options, error);
    ASSERT_TRUE(window) << error;
    SCOPED_TRACE(window->rendererName() + " (" + window->rendererReason() + ")");
    SDL_SysWMinfo wm;
    // SDL reads this version to learn which layout of the struct the caller was built with, so it
    // must be filled in before SDL_GetWindowWMInfo.
    SDL_VERSION(&wm.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window->handle(), &wm) && wm.subsystem == SDL_SYSWM_X11) << "not an X11 window";
    // Taken from the wording of rendererReason. If that phrase changes, this turns false and the
    // partialFrames check at the end no longer runs.
    const bool copies = window->rendererReason().find("copying what changed") != std::string::npos;

    DrawList list;
    list.clearColor = Color::rgb(0, 0, 90);
    DrawItem backdrop;
    backdrop.size = {30, 20};
    // A grained picture makes a copy that lands a pixel off show up as wrong pixels, which a flat
    // colour would hide.
    backdrop.texture = TextureLibrary::global().add("window_test/grain", makeWoodGrain(64, 64, Color::rgb(200, 150, 90), Color::rgb(120, 70, 30), 7));
    DrawItem piece;
    piece.size = {1.5f, 1.5f};
    piece.color = Color::rgb(255, 0, 0);
    DrawItem clock;
    clock.kind = DrawKind::Text;
    clock.textHeight = 1;
    clock.center = {6, 3.5f};
    clock.color = Color::rgb(255, 255, 255);
    DrawItem banner;
    banner.center = {0, -3};
    banner.size = {14, 2};
    // Half transparent, so the result depends on what lies beneath: blending it again over its own
    // last result, without redrawing the backdrop first, would give another colour.
    banner.color = withAlpha(Color::rgb(0, 200, 0), 0.5f);
    DrawItem panel;
    panel.center = {-6, 0};
    panel.size = {3, 8};
    panel.color = withAlpha(Color::rgb(0, 0, 255), 0.6f);
    DrawItem score = clock;
    score.center = {-6, 3};
    score.text = "12";
    list.items = {backdrop, panel, score, piece, clock};
    Camera camera;
    for (int frame = 0; frame < 12; ++frame) {
      SCOPED_TRACE(frame);
      // The piece goes from (-6, -2) at frame 0 to about (6.1, 2.4) at frame 11, turning as it
      // goes. It starts over the translucent panel, which spans x from -7.5 to -4.5, and then
      // leaves it, so both blended and plain areas have to be restored behind it.
      list.items[3].center = {-6.0f + 1.1f * static_cast<float>(frame), -2.0f + 0.4f * static_cast<float>(frame)};
      list.items[3].rotationRad = 0.3f * static_cast<float>(frame);
      list.items[4].text = "0:" + std::to_string(59 - frame);
      // Appended last, so the piece and the clock keep indices 3 and 4. The banner is on screen in
      // frames 6, 7 and 8, and both its arrival and its removal change a wide area at once.
      if (frame == 6) list.items.push_back(banner);
      if (frame == 9) list.items.pop_back();
      window->present(list, camera);
      const std::string path = ::testing::TempDir() + "window_shown_test-" + std::to_string(getpid()) + ".png";
      ASSERT_TRUE(window->screenshot(path));
      SDL_Surface* loaded = IMG_Load(path.c_str());
      // Removed as soon as it is read, so a failed assertion below leaves no file behind.
      std::remove(path.c_str());
      ASSERT_NE(loaded, nullptr) << IMG_GetError();
      SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(loaded);
      ASSERT_NE(expected, nullptr);
      XImage* shown = XGetImage(wm.info.x11.display, wm.info.x11.window, 0, 0, static_cast<unsigned>(expected->w),
                                static_cast<unsigned>(expected->h), AllPlanes, ZPixmap);
      ASSERT_NE(shown, nullptr);
      int wrong = 0;
      for (int y = 0; y < expected->h; ++y) {
        for (int x = 0; x < expected->w; ++x) {
          uint32_t want;
          std::memcpy(&want, static_cast<uint8_t*>(expected->pixels) + y * expected->pitch + x * 4, 4);
          // Only the low 24 bits, 0xRRGGBB, are compared, as the top byte of an X pixel need not
          // hold an alpha. Counting gives one message a frame instead of up to 57,600 for a 320 by
          // 180 window.
          if ((XGetPixel(shown, x, y) & 0xFFFFFFu) != (want & 0xFFFFFFu)) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0) << "pixels on screen that differ from the frame";
      XDestroyImage(shown);
      SDL_FreeSurface(expected);
    }
    if (copies) {
      EXPECT_GT(window->stats().partialFrames, 4u) << "frames after the layer copied only what changed";
    }
  }
}

// The automatic choice takes the software renderer exactly where OpenGL would be a software
// rasteriser. Under a virtual X server (as the tests run) it always is: the server offers no
// direct rendering, so OpenGL there is Mesa's llvmpipe or there is no graphics device at all.
TEST_F(SdlWindowTest, TheAutomaticChoiceIsTheSoftwareRendererWhereOpenGLIsARasteriser) {
  const std::string& reason = window_->rendererReason();
  // The reason is checked either way: with software chosen it must say why, and otherwise it is
  // passed through isSoftwareRasteriser, which must not recognise an emulated GPU in it.
  if (window_->rendererName() == "software") EXPECT_NE(reason.find("software rasteriser"), std::string::npos) << reason;
  else EXPECT_FALSE(isSoftwareRasteriser(reason)) << "an emulated GPU kept: " << reason;
}

TEST(SdlWindowRenderers, SoftwareRasterisersAreKnownByName) {
  struct Case {
    const char* glRenderer;
    bool software;
  };
  // Several pairs rule out shortcuts. "LLVM" also appears in the name of a real Radeon, and
  // "D3D12" stands in front of both a software driver and a real card, so neither word can decide.
  // The zink entry names llvmpipe only inside its brackets and still counts as software.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true},
      {"D3D12 (Microsoft Basic Render Driver)", true},
      {"Apple Software Renderer", true},
      {"GDI Generic", true},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"D3D12 (NVIDIA GeForce RTX 3070)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
  // Starts at a value other than the first one parsed, and each accepted word changes it again, so
  // a parse that returned true without storing anything would be caught.
  RendererChoice choice = RendererChoice::Software;
  EXPECT_TRUE(parseRendererChoice("auto", choice));
  EXPECT_EQ(choice, RendererChoice::Automatic);
  EXPECT_TRUE(parseRendererChoice("accelerated", choice));
  EXPECT_EQ(choice, RendererChoice::Accelerated);
  EXPECT_TRUE(parseRendererChoice("software", choice));
  EXPECT_EQ(choice, RendererChoice::Software);
  EXPECT_FALSE(parseRendererChoice("opengl", choice));
  EXPECT_EQ(choice, RendererChoice::Software) << "left as it was";
}

TEST_F(SdlWindowTest, OnlyAChangedFrameIsDrawnAndTheLoopKeepsToTheDisplayRate) {
  DrawList list;
  DrawItem item;
  item.size = {4, 4};
  item.texture = TextureLibrary::global().add("window_test/still", makeBlankImage(4, 4, Color::rgb(0, 255, 0)));
  list.items.push_back(item);
  Camera camera;
  EXPECT_TRUE(window_->presentIfChanged(list, camera)) << "the first frame is always drawn";
  // The frame counter backs up the return value: a refused frame must leave it where it was.
  const uint64_t drawn = window_->stats().frames;
  EXPECT_FALSE(window_->presentIfChanged(list, camera));
  EXPECT_FALSE(window_->presentIfChanged(list, camera));
  EXPECT_EQ(window_->stats().frames, drawn);
  list.items[0].center.x = 0.25f;
  EXPECT_TRUE(window_->presentIfChanged(list, camera)) << "an item moved";
  EXPECT_FALSE(window_->presentIfChanged(list, camera));
  camera.center.y = 1;
  EXPECT_TRUE(window_->presentIfChanged(list, camera)) << "the view moved";
  // Adding under the same name replaces the picture while the item and its texture field stay as
  // they were, so the change cannot be found by comparing draw lists alone.
  TextureLibrary::global().add("window_test/still", makeBlankImage(4, 4, Color::rgb(255, 0, 0)));
  EXPECT_TRUE(window_->presentIfChanged(list, camera)) << "a picture was replaced";
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = 0;
  push(exposed);
  window_->pumpEvents(input_);
  EXPECT_TRUE(window_->presentIfChanged(list, camera)) << "the window was uncovered";
  EXPECT_FALSE(window_->presentIfChanged(list, camera));

  // Frames that draw nothing still come one display period apart, not as fast as the loop goes.
  ASSERT_GT(window_->framePeriodSeconds(), 0.001);
  // This first wait lines the clock up with the end of a frame, so the measurement does not start
  // part-way through one.
  window_->waitForNextFrame();
  const auto begun = std::chrono::steady_clock::now();
  for (int i = 0; i < 6; ++i) {
    window_->presentIfChanged(list, camera);
    window_->waitForNextFrame();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  // Six waits are timed but only five periods demanded, which leaves one period of slack for where
  // the start fell. At 60 Hz that is at least about 83 ms. The fixture turns vsync off, so the
  // pacing has to come from waitForNextFrame.
  EXPECT_GE(seconds, 5 * window_->framePeriodSeconds());
}

TEST_F(SdlWindowTest, KeysMapToGameKeysAndBackIsEscape) {
  struct Case {
    SDL_Keycode code;
    Key key;
  };
  const Case cases[] = {{SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape}, {SDLK_RETURN, Key::Enter},
                        {SDLK_SPACE, Key::Space},   {SDLK_LEFT, Key::Left},     {SDLK_p, Key::P},
                        {SDLK_r, Key::R},           {SDLK_m, Key::M},           {SDLK_w, Key::W},
                        {SDLK_l, Key::L},           {SDLK_BACKSPACE, Key::Backspace}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = c.code;
    push(e);
    ASSERT_TRUE(window_->pumpEvents(input_));
    // The pumped key shows only after beginFrame, which turns what has gathered into the state of
    // one frame.
    input_.beginFrame();
    EXPECT_TRUE(input_.keyWentDown(c.key));
    // The release is more than a check: Escape and Back share Key::Escape, so the second case
    // needs the key up again before it can go down.
    e.type = SDL_KEYUP;
    push(e);
    window_->pumpEvents(input_);
    input_.beginFrame();
    EXPECT_TRUE(input_.keyWentUp(c.key));
  }
}

TEST_F(SdlWindowTest, TypedTextReachesTheFrameOnceForFieldsAPlayerTypesInto) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "ab7");
  push(e);
  // A second event before the pump: both pieces must be joined in the order they came, "ab7" and
  // then "Z".
  std::snprintf(e.text.text, sizeof e.text.text, "%s", "Z");
  push(e);
  window_->pumpEvents(input_);
  input_.beginFrame();
  EXPECT_EQ(input_.typed(), "ab7Z");
  input_.beginFrame();
  EXPECT_EQ(input_.typed(), "") << "what was typed belongs to one frame";
}

TEST_F(SdlWindowTest, PointerIsInOutputPixelsFromTheBottomLeft) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = 0;
  e.button.x = 10;
  e.button.y = 20;
  push(e);
  window_->pumpEvents(input_);
  input_.beginFrame();
  ASSERT_TRUE(input_.pointerWentDown());
  // The window was asked for 320 wide; a high-DPI output is larger by the same factor.
  const float scale = static_cast<float>(window_->outputWidth()) / 320.0f;
  // SDL counts y from the top in window units. At scale 1 the click at (10, 20) becomes (10, 160)
  // in a 320 by 180 output; at scale 2 it becomes (20, 320) in 640 by 360.
  EXPECT_NEAR(input_.pointerPosition().x, 10 * scale, 0.01f);
  EXPECT_NEAR(input_.pointerPosition().y, window_->outputHeight() - 20 * scale, 0.01f);
}

TEST_F(SdlWindowTest, TouchesCountOnceAndMouseEventsMadeFromThemAreIgnored) {
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  // Finger positions are fractions of the window with y from the top, so 0.75 down is 0.25 up:
  // (80, 45) in a 320 by 180 output.
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.75f;
  push(finger);
  SDL_Event synthetic{};
  synthetic.type = SDL_MOUSEBUTTONDOWN;
  synthetic.button.button = SDL_BUTTON_LEFT;
  // SDL marks mouse events it makes from touches with this id. The click is placed at x = 300, far
  // from the finger's 80, so the pointer check below tells which of the two was followed.
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  synthetic.button.x = 300;
  synthetic.button.y = 10;
  push(synthetic);
  window_->pumpEvents(input_);
  input_.beginFrame();
  ASSERT_EQ(input_.touchCount(), 1);
  EXPECT_EQ(input_.touches()[0].id, 7);
  EXPECT_NEAR(input_.touches()[0].position.x, 0.25f * window_->outputWidth(), 0.01f);
  EXPECT_NEAR(input_.touches()[0].position.y, 0.25f * window_->outputHeight(), 0.01f);
  // The pointer follows the finger, not the synthetic click.
  EXPECT_TRUE(input_.pointerWentDown());
  EXPECT_NEAR(input_.pointerPosition().x, 0.25f * window_->outputWidth(), 0.01f);
  finger.type = SDL_FINGERUP;
  push(finger);
  window_->pumpEvents(input_);
  input_.beginFrame();
  EXPECT_TRUE(input_.pointerWentUp());
}

TEST_F(SdlWindowTest, QuitEndsTheLoop) {
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
  EXPECT_FALSE(window_->pumpEvents(input_));
}

// Sets environment variables for one scope and puts the old values back.
class ScopedEnvironment {
 public:
  // Records the present value before changing it; a null `value` removes the variable. The old
  // text is copied into a string because setenv may invalidate the pointer getenv returned.
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnvironment() {
    // Newest first, so a name set twice ends at its first value: going from A to B to C saves A
    // and B, and undoing restores B and then A.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
  }

 private:
  // An empty optional means the variable did not exist, which is kept apart from one that was set
  // to an empty text.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A plain TEST, without the fixture, since it has to run where there is no display as well.
TEST(SdlWindowWithoutDisplay, OpeningFailsWithAnErrorInsteadOfCrashing) {
  struct Case {
    const char* name;
    const char* display;
    const char* driver;
  };
  const Case cases[] = {
      {"no display named at all", nullptr, nullptr},
      {"an X server that is not there", ":9999", "x11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made afresh for each case and declared before the window, so the variables are restored only
    // after the result of open has been destroyed.
    ScopedEnvironment environment;
    environment.set("DISPLAY", c.display);
    // Without this, a Wayland session on the machine could give SDL a display after all when
    // DISPLAY is unset and no driver is named.
    environment.set("WAYLAND_DISPLAY", nullptr);
    environment.set("SDL_VIDEODRIVER", c.driver);
    std::string error;
    const std::unique_ptr<SdlWindow> window = SdlWindow::open(WindowOptions{}, error);
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
