// SdlWindow: the game's window on the desktop (and its activity on Android): events in, frames
// out, screenshots, screen-saver and web links.
//
// Input goes to engine::Input in renderer output pixels with the origin at the bottom-left (the
// window's own coordinates are scaled by the high-DPI factor and flipped). The left mouse button
// and touch fingers drive the pointer; SDL is told not to turn touches into mouse events or mouse
// clicks into touches, and any synthetic mouse event that still arrives from a touch is ignored,
// so one finger is never counted twice. F11 and Alt+Enter switch fullscreen on and off (they
// never reach the game).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/camera.h"
#include "engine/core/input.h"
#include "engine/platform/sdl/sdl_draw.h"
#include "engine/render/draw_list.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

// Which of SDL's renderers draws the window.
enum class RendererChoice {
  // The accelerated renderer, except on X11 where the system's OpenGL is a software rasteriser
  // (Mesa's llvmpipe, softpipe or swrast: a virtual machine, a remote or virtual X server) or
  // there is no graphics device at all. There SDL's own software renderer draws the same pictures
  // in a fraction of the time and memory (no shader compiler, no emulated GPU), its frame shown
  // through shared memory. SDL_RENDER_DRIVER, when set, is followed instead.
  Automatic,
  Accelerated,  // the accelerated renderer wherever one can be made (software where none can)
  Software,     // SDL's software renderer
};

// "auto", "accelerated" or "software"; false for anything else.
bool parseRendererChoice(std::string_view text, RendererChoice& choice);
// True when `glRenderer` (OpenGL's GL_RENDERER string) names a rasteriser that runs on the CPU.
bool isSoftwareRasteriser(std::string_view glRenderer);

struct WindowOptions {
  std::string title = "Carrom";
  int width = 1280;    // window size before high-DPI scaling, landscape
  int height = 720;
  // Placed on the display by engine::firstWindowPlacement: the largest 16:9 within 90% of the
  // display, or, with `sizeAsked`, width × height made to fit it. Off: width × height, centred
  // (tests and benchmarks, which need an exact size).
  bool fitToDisplay = false;
  bool sizeAsked = false;
  bool fullscreen = false;  // fills the display (at its own resolution) from the start
  bool vsync = true;
  bool hidden = false;  // for benchmarks and tests: a real renderer, nothing on screen
  RendererChoice renderer = RendererChoice::Automatic;
};

class GlxRegionCopy;

class SdlWindow {
 public:
  // Opens a resizable, high-DPI window with the renderer `options.renderer` chooses. Returns null
  // with `error` filled when there is no display or the window cannot be made; never aborts.
  static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Hands every pending event to `input`; false once the window was closed or the app asked to
  // quit.
  bool pumpEvents(Input& input);
  // Sets the camera's viewport to the renderer's output size, draws `list` and shows it.
  void present(const DrawList& list, Camera& camera);
  // The same, but only when the frame would differ from the one on screen (other items, another
  // view, a changed picture, or the window was uncovered, resized or shown again). True if it
  // drew. A still screen so costs no drawing at all. Then, in a frame whose drawing uploaded,
  // shaped and built nothing, one step towards what the list names ahead (SdlDrawer::prepareAhead).
  bool presentIfChanged(const DrawList& list, Camera& camera);
  // Waits until the next frame is due at the display's refresh rate. Where presenting waits for
  // the display (vsync) this returns at once after a drawn frame; where it does not, and after a
  // frame that drew nothing, it sleeps, so the loop never runs faster than the display.
  void waitForNextFrame();
  // The display's refresh period (1/60 s when the system does not say).
  double framePeriodSeconds() const { return framePeriod_; }
  // Writes the last presented frame as a PNG file (redrawn offscreen from the same list, so it is
  // exactly what was shown). False (and logged) if nothing was presented yet or writing failed.
  bool screenshot(const std::string& pngPath);
  // Fills the display, or goes back to the window it was (F11 and Alt+Enter do this too).
  void setFullscreen(bool on);
  bool fullscreen() const;
  // Keeps the screen from sleeping (true) or gives the decision back to the system (false).
  void keepScreenOn(bool on);
  // Opens `url` in the system's browser or store. The caller has already checked the address.
  bool openUrl(const std::string& url);

  // Renderer output size in pixels (larger than the window size on high-DPI screens).
  int outputWidth() const;
  int outputHeight() const;
  // Output pixels to each of the window's own (a page's CSS pixel): 1, or the screen's high-DPI
  // factor (3 on many phones).
  float pixelRatio() const;
  // The renderer's name ("opengl", "software", ...).
  std::string rendererName() const;
  // Why this renderer draws the window, for the log ("asked for", "OpenGL here is llvmpipe, ...").
  const std::string& rendererReason() const { return rendererReason_; }
  const DrawStats& stats() const { return drawer_->stats(); }
  // SDL's window, for code that needs the system's own handle of it.
  SDL_Window* handle() const { return window_; }
  // The drawer's cached static layer (on by default; benchmarks compare without it).
  void setLayerEnabled(bool enabled) { drawer_->setLayerEnabled(enabled); }

 private:
  SdlWindow() = default;
  // Window coordinates to output pixels with the origin at the bottom-left.
  Vec2 toOutputPixels(float windowX, float windowY) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string rendererReason_;
  std::unique_ptr<SdlDrawer> drawer_;
  std::unique_ptr<GlxRegionCopy> regionCopy_;  // shows frames instead of SDL_RenderPresent, where made
  DrawList lastList_;
  Camera lastCamera_;
  uint64_t lastGeneration_ = 0;
  bool presented_ = false;
  bool exposed_ = false;  // the window's contents must be drawn again
  double framePeriod_ = 1.0 / 60.0;
  std::chrono::steady_clock::time_point nextFrame_{};
  bool videoOpen_ = false;
};

}  // namespace engine
