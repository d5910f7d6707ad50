#include "engine/platform/sdl/sdl_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/window_placement.h"
#include "engine/platform/sdl/sdl_glx_region_copy.h"
#include "engine/platform/sdl/sdl_png.h"
#if defined(__EMSCRIPTEN__)
#include "engine/platform/web/web_platform.h"
#endif

namespace engine {
namespace {

Key keyFor(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // Android's back button
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_p: return Key::P;
    case SDLK_r: return Key::R;
    case SDLK_m: return Key::M;
    case SDLK_w: return Key::W;
    case SDLK_l: return Key::L;
    case SDLK_BACKSPACE: return Key::Backspace;
    default: return Key::Unknown;
  }
}

// Whether the machine has a graphics device that a hardware OpenGL could drive: the kernel's DRM
// nodes (Mesa's drivers), NVIDIA's own driver, or the host's GPU under WSL. Without one, OpenGL
// can only be a software rasteriser. Elsewhere there always is one.
bool hasGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
  }
  return std::filesystem::exists("/dev/nvidiactl", ec) || std::filesystem::exists("/dev/dxg", ec);
#else
  return true;
#endif
}

// GL_RENDERER of an OpenGL renderer (its context is current once it is made); empty for others.
std::string glRendererOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0) return "";
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
  // On X11 the finished frame goes to the screen as a shared-memory image. (SDL's default there
  // draws it through an OpenGL texture, which where this renderer is chosen is the software
  // rasteriser again: its shader compiler and its memory, for one copy a frame.)
  const char* video = SDL_GetCurrentVideoDriver();
  if (video && SDL_strcmp(video, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

bool parseRendererChoice(std::string_view text, RendererChoice& choice) {
  if (text == "auto") choice = RendererChoice::Automatic;
  else if (text == "accelerated") choice = RendererChoice::Accelerated;
  else if (text == "software") choice = RendererChoice::Software;
  else return false;
  return true;
}

bool isSoftwareRasteriser(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Mesa's (llvmpipe also behind zink and lavapipe), Apple's, Windows' (WARP under WSL, and the
  // old GDI one) and Google's SwiftShader. Hardware names may mention LLVM (AMD's compiler), so
  // only whole rasteriser names count.
  static const char* const kNames[] = {"llvmpipe",          "softpipe",           "swrast",
                                       "software rasterizer", "software renderer", "basic render driver",
                                       "gdi generic",       "swiftshader"};
  return std::any_of(std::begin(kNames), std::end(kNames),
                     [&](const char* name) { return lower.find(name) != std::string::npos; });
}

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, std::string& error) {
  // One finger is one pointer: no mouse events made from touches, no touches made from the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const char* askedDriver = SDL_getenv("SDL_VIDEODRIVER");
  const bool driverAsked = askedDriver && *askedDriver;
#if defined(__linux__) && !defined(__ANDROID__)
  // A desktop without X11 or Wayland has no screen to show the game on. (Asking SDL anyway
  // would land on its invisible offscreen driver after the Wayland library complains.)
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (!driverAsked && !(x11 && *x11) && !(wayland && *wayland)) {
    error = "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
#endif
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display available (") + SDL_GetError() + ")";
    return nullptr;
  }
  window->videoOpen_ = true;
  // SDL's virtual drivers draw to nowhere; only take them when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driverAsked && driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    error = std::string("no display available (only SDL's ") + driver + " video driver works)";
    return nullptr;
  }
  // The automatic choice looks at OpenGL only on X11: its accelerated renderer is OpenGL, and it
  // is the window system here that shows a software frame without OpenGL (SDL draws one through
  // OpenGL on Wayland, so there the accelerated renderer is no slower). Elsewhere, and when
  // SDL_RENDER_DRIVER names a renderer, SDL's own choice stands.
  const char* namedDriver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool onX11 = driver && SDL_strcmp(driver, "x11") == 0;
  const bool automatic = options.renderer == RendererChoice::Automatic && onX11 && !(namedDriver && *namedDriver);
  bool software = options.renderer == RendererChoice::Software;
  std::string& reason = window->rendererReason_;
  if (options.renderer != RendererChoice::Automatic) reason = "asked for";
  else if (namedDriver && *namedDriver) reason = "named by SDL_RENDER_DRIVER";
  else reason = automatic ? "chosen" : "SDL's choice";
  if (automatic && !hasGraphicsDevice()) {
    software = true;
    reason = "no graphics device, so OpenGL could only be a software rasteriser";
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = options.width, h = options.height;
  SDL_Rect usable;
  if (options.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    std::optional<DisplayRect> asked;
    if (options.sizeAsked) asked = DisplayRect{0, 0, options.width, options.height};
    const DisplayRect r = firstWindowPlacement({usable.x, usable.y, usable.w, usable.h}, asked);
    x = r.x;
    y = r.y;
    w = r.width;
    h = r.height;
  }
#if defined(__EMSCRIPTEN__)
  if (!software) {
    // The window is the page's WebGL canvas: made for OpenGL at once (SDL's renderer would
    // otherwise make it again), and without the depth buffer SDL asks for by default, which
    // its renderer never uses (a canvas-sized buffer less to clear at every frame).
    flags |= SDL_WINDOW_OPENGL;
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  }
#endif
  window->window_ = SDL_CreateWindow(options.title.c_str(), x, y, w, h, flags);
  if (!window->window_) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return nullptr;
  }
  // The game's window resizes down to the smallest it lays out in (tests ask for smaller ones).
  if (options.fitToDisplay) SDL_SetWindowMinimumSize(window->window_, kMinWindowWidth, kMinWindowHeight);
  if (!software) {
    const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    window->renderer_ = SDL_CreateRenderer(window->window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    // OpenGL is asked what it runs on through the renderer's own context: where it is hardware
    // (nearly everywhere) the question costs nothing.
    const std::string gl = window->renderer_ ? glRendererOf(window->renderer_) : "";
    if (automatic && isSoftwareRasteriser(gl)) {
      SDL_DestroyRenderer(window->renderer_);
      window->renderer_ = nullptr;
      reason = "OpenGL here is " + gl + ", a software rasteriser";
    } else if (!window->renderer_) {
      reason = std::string("no accelerated renderer: ") + SDL_GetError();
    } else if (!gl.empty()) {
      reason += ", OpenGL " + gl;
      // A software rasteriser asked for by name: each frame draws and shows only what changed.
      if (isSoftwareRasteriser(gl)) window->regionCopy_ = GlxRegionCopy::create(window->window_, window->renderer_);
      if (window->regionCopy_) reason += ", frames shown by copying what changed";
    }
  }
  if (!window->renderer_) window->renderer_ = createSoftwareRenderer(window->window_);
  if (!window->renderer_) {
    error = std::string("cannot make a renderer (") + SDL_GetError() + ")";
    return nullptr;
  }
#if defined(__EMSCRIPTEN__)
  // The page's back button sends the key a device's back button sends (taken as Escape).
  web::setBackButtonHandler([] {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = SDLK_AC_BACK;
      e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
      SDL_PushEvent(&e);
    }
  });
#endif
  window->drawer_ = std::make_unique<SdlDrawer>(window->renderer_);
  window->drawer_->setTargetKeepsFrames(window->regionCopy_ != nullptr);
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window->window_, &mode) == 0 && mode.refresh_rate >= 24 && mode.refresh_rate <= 500)
    window->framePeriod_ = 1.0 / mode.refresh_rate;
  log::info("window: " + std::to_string(window->outputWidth()) + "x" + std::to_string(window->outputHeight()) +
            " pixels, renderer " + window->rendererName() + " (" + reason + ")");
  return window;
}

SdlWindow::~SdlWindow() {
  drawer_.reset();  // its textures belong to the renderer
  regionCopy_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoOpen_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SdlWindow::outputWidth() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlWindow::outputHeight() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

float SdlWindow::pixelRatio() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return h > 0 ? static_cast<float>(outputHeight()) / static_cast<float>(h) : 1.0f;
}

std::string SdlWindow::rendererName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
  return info.name;
}

Vec2 SdlWindow::toOutputPixels(float windowX, float windowY) const {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const float sx = static_cast<float>(ow) / static_cast<float>(std::max(ww, 1));
  const float sy = static_cast<float>(oh) / static_cast<float>(std::max(wh, 1));
  return {windowX * sx, static_cast<float>(oh) - windowY * sy};
}

bool SdlWindow::pumpEvents(Input& input) {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
          exposed_ = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // The renderer lost what it held (the cached layer among it): draw everything again.
        drawer_->dropCaches();
        exposed_ = true;
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          input.pushPointerMove(toOutputPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          input.pushPointerButton(e.type == SDL_MOUSEBUTTONDOWN,
                                  toOutputPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        // Finger positions are 0..1 across the window; output pixels, bottom-left origin.
        const float ow = static_cast<float>(outputWidth()), oh = static_cast<float>(outputHeight());
        const Vec2 p{e.tfinger.x * ow, oh - e.tfinger.y * oh};
        input.pushTouch(static_cast<int64_t>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN, e.type == SDL_FINGERUP, p);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        const bool enter = e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER;
        if (e.key.keysym.sym == SDLK_F11 || (enter && (e.key.keysym.mod & KMOD_ALT))) {
          if (e.type == SDL_KEYDOWN) setFullscreen(!fullscreen());
          break;
        }
        const Key key = keyFor(e.key.keysym.sym);
        if (key != Key::Unknown) input.pushKey(key, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_TEXTINPUT:
        input.pushTyped(e.text.text);
        break;
      default:
        break;
    }
  }
  return open;
}

bool SdlWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlWindow::setFullscreen(bool on) {
  if (on == fullscreen()) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::warning(std::string("fullscreen: ") + SDL_GetError());
    return;
  }
  exposed_ = true;
  log::info(on ? "window: fullscreen" : "window: back to a window");
}

void SdlWindow::present(const DrawList& list, Camera& camera) {
  camera.setViewport(outputWidth(), outputHeight());
  if (exposed_) drawer_->forgetTarget();
  drawer_->draw(list, camera);
  if (regionCopy_) regionCopy_->show(drawer_->lastFrameWhole(), drawer_->lastChanges());
  else SDL_RenderPresent(renderer_);
  lastList_ = list;  // copy-assignment reuses the buffers of the previous frame
  lastCamera_ = camera;
  lastGeneration_ = TextureLibrary::global().generation();
  presented_ = true;
  exposed_ = false;
}

bool SdlWindow::presentIfChanged(const DrawList& list, Camera& camera) {
  camera.setViewport(outputWidth(), outputHeight());
  const bool same = presented_ && !exposed_ && camera == lastCamera_ &&
                    lastGeneration_ == TextureLibrary::global().generation() && list == lastList_;
  const DrawStats before = drawer_->stats();
  if (!same) present(list, camera);
  // What the scene will show later is got ready one step a frame, and only in a frame whose own
  // drawing made nothing new (a first show is dear enough on its own).
  const DrawStats& after = drawer_->stats();
  if (presented_ && !list.ahead.empty() && after.textureUploads == before.textureUploads &&
      after.textRasterisations == before.textRasterisations && after.layerBuilds == before.layerBuilds)
    drawer_->prepareAhead(list, camera);
  return !same;
}

void SdlWindow::waitForNextFrame() {
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(framePeriod_));
  const auto now = std::chrono::steady_clock::now();
  // Frames are due one period apart; a loop that fell behind (a slow frame, a vsync that held it)
  // starts counting afresh instead of running fast to catch up.
  nextFrame_ += period;
  if (nextFrame_ < now - period || nextFrame_ > now + period) nextFrame_ = now;
  // Sleeps shorter than this are not worth the wake-up; the system's sleep overshoots by about as much.
  constexpr auto kMinSleep = std::chrono::microseconds(500);
  if (nextFrame_ - now > kMinSleep) std::this_thread::sleep_until(nextFrame_);
}

bool SdlWindow::screenshot(const std::string& pngPath) {
  if (!presented_) {
    log::error("screenshot: nothing drawn yet");
    return false;
  }
  // The back buffer is undefined after a swap, so the last frame is drawn again and read before
  // anything is shown (the next frame clears it anyway). Nothing is uploaded again. (A window that
  // shows frames by copying still holds the frame: drawing it again draws nothing.)
  lastCamera_.setViewport(outputWidth(), outputHeight());
  drawer_->draw(lastList_, lastCamera_);
  const int w = lastCamera_.viewportWidth(), h = lastCamera_.viewportHeight();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    log::error(std::string("screenshot: ") + SDL_GetError());
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0;
  if (!ok) log::error(std::string("screenshot: cannot read the frame: ") + SDL_GetError());
  if (ok) {
    // A window's frame has no meaningful alpha; the picture is opaque.
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch);
      for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
    }
  }
  std::string error;
  if (ok && !writePngFile(surface, pngPath, error)) {
    log::error("screenshot: " + error);
    ok = false;
  }
  SDL_FreeSurface(surface);
  return ok;
}

void SdlWindow::keepScreenOn(bool on) {
  if (on) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

bool SdlWindow::openUrl(const std::string& url) {
#if defined(__EMSCRIPTEN__)
  // A new tab that cannot reach back into the game's page.
  web::openInNewTab(url);
  return true;
#else
  if (SDL_OpenURL(url.c_str()) != 0) {
    log::warning("cannot open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
#endif
}

}  // namespace engine
