// GlxRegionCopy: shows a frame of SDL's OpenGL renderer by copying the rectangle that changed from
// the back buffer onto the window (GLX_MESA_copy_sub_buffer) instead of swapping buffers.
//
// After a swap the back buffer's contents are undefined, so every frame must be drawn whole. A
// copy leaves the back buffer as it was: the next frame need only draw what changed
// (SdlDrawer::setTargetKeepsFrames). That matters where OpenGL is a software rasteriser (Mesa's
// llvmpipe under a virtual or remote X server), which pays for every pixel on the CPU — and which
// cannot wait for the display's refresh either, so a copy loses nothing a swap would give.
#pragma once

#include <memory>
#include <vector>

#include "engine/platform/sdl/sdl_draw.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class GlxRegionCopy {
 public:
  // Null unless `renderer` is SDL's "opengl" renderer of `window` on X11 and GLX has the copy.
  // Both are borrowed.
  static std::unique_ptr<GlxRegionCopy> create(SDL_Window* window, SDL_Renderer* renderer);
  ~GlxRegionCopy();
  GlxRegionCopy(const GlxRegionCopy&) = delete;
  GlxRegionCopy& operator=(const GlxRegionCopy&) = delete;

  // Finishes the queued drawing and puts the whole output (`whole`), or the rectangle around
  // `changes` (output pixels, top-left origin; nothing when empty), on the window.
  void show(bool whole, const std::vector<ScreenRect>& changes);

 private:
  GlxRegionCopy() = default;
  struct Glx;  // the renderer, the window's X handles and the copy's entry point
  std::unique_ptr<Glx> glx_;
};

}  // namespace engine
