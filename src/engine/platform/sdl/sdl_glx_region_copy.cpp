#include "engine/platform/sdl/sdl_glx_region_copy.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cstring>

namespace engine {

#if defined(SDL_VIDEO_DRIVER_X11)

// The renderer, its window's X display and drawable, and the copy's GLX entry point, looked up
// through SDL (which loaded OpenGL itself).
struct GlxRegionCopy::Glx {
  using QueryExtensions = const char* (*)(Display*, int);
  using CopySubBuffer = void (*)(Display*, ::Window, int, int, int, int);
  SDL_Renderer* renderer = nullptr;
  Display* display = nullptr;
  ::Window drawable = 0;
  CopySubBuffer copySubBuffer = nullptr;
};

namespace {

// Whether `list` (space-separated names) holds `name` as a whole word.
bool hasExtension(const char* list, const char* name) {
  const size_t length = std::strlen(name);
  for (const char* p = list; p && (p = std::strstr(p, name)) != nullptr; p += length) {
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[length] == '\0' || p[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<GlxRegionCopy> GlxRegionCopy::create(SDL_Window* window, SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strcmp(info.name, "opengl") != 0) return nullptr;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  // An entry point can be looked up whether or not the driver has it: the extension list says.
  const auto query = reinterpret_cast<Glx::QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  if (!query || !hasExtension(query(wm.info.x11.display, DefaultScreen(wm.info.x11.display)), "GLX_MESA_copy_sub_buffer"))
    return nullptr;
  auto glx = std::make_unique<Glx>();
  glx->renderer = renderer;
  glx->display = wm.info.x11.display;
  glx->drawable = wm.info.x11.window;
  glx->copySubBuffer = reinterpret_cast<Glx::CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  if (!glx->copySubBuffer) return nullptr;
  std::unique_ptr<GlxRegionCopy> copy(new GlxRegionCopy());
  copy->glx_ = std::move(glx);
  return copy;
}

void GlxRegionCopy::show(bool whole, const std::vector<ScreenRect>& changes) {
  SDL_RenderFlush(glx_->renderer);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(glx_->renderer, &w, &h);
  int x0 = 0, y0 = 0, x1 = w, y1 = h;
  if (!whole) {
    if (changes.empty()) return;
    x0 = y0 = 1 << 30;
    x1 = y1 = -(1 << 30);
    for (const ScreenRect& r : changes) {
      x0 = std::min(x0, r.x);
      y0 = std::min(y0, r.y);
      x1 = std::max(x1, r.x + r.w);
      y1 = std::max(y1, r.y + r.h);
    }
  }
  // GLX counts rows from the window's bottom edge; the copy flushes the drawing first.
  glx_->copySubBuffer(glx_->display, glx_->drawable, x0, h - y1, x1 - x0, y1 - y0);
}

#else

struct GlxRegionCopy::Glx {};

std::unique_ptr<GlxRegionCopy> GlxRegionCopy::create(SDL_Window*, SDL_Renderer*) { return nullptr; }

void GlxRegionCopy::show(bool, const std::vector<ScreenRect>&) {}

#endif

GlxRegionCopy::~GlxRegionCopy() = default;

}  // namespace engine
