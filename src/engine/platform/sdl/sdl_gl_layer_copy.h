// GlLayerCopy: copies a screen-sized target texture of SDL's OpenGL renderer onto the renderer's
// window as one framebuffer blit instead of a textured quad.
//
// A blit moves pixels without a shader. With a software rasteriser behind OpenGL (Mesa's
// llvmpipe: virtual machines, remote and virtual X servers) a screen-sized quad runs the general
// pixel shader over every pixel of every frame, and the blit saves a fifth to a third of a
// frame's CPU (bench_draw); on a GPU either costs next to nothing. The renderer keeps its own
// record of the GL state, so the copy changes only what it puts back: the read framebuffer.
#pragma once

#include <memory>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class GlLayerCopy {
 public:
  // Null unless `renderer` is SDL's "opengl" renderer. `renderer` is borrowed.
  static std::unique_ptr<GlLayerCopy> create(SDL_Renderer* renderer);
  ~GlLayerCopy();
  GlLayerCopy(const GlLayerCopy&) = delete;
  GlLayerCopy& operator=(const GlLayerCopy&) = delete;

  // Copies `texture` (a render target of the same renderer, `width` × `height` pixels, the
  // output's size) onto the window, its top row at the top, with the window as the current
  // render target. False, having drawn nothing, where the context cannot blit (then draw the
  // texture as usual).
  bool copy(SDL_Texture* texture, int width, int height);
  // The texture last copied is about to be destroyed (or the renderer lost its objects): the
  // framebuffer that reads it lets go of it.
  void forgetTexture();

 private:
  explicit GlLayerCopy(SDL_Renderer* renderer);
  bool loadFunctions();

  struct Functions;
  SDL_Renderer* renderer_;
  std::unique_ptr<Functions> gl_;
  bool unusable_ = false;          // the context has no framebuffer blit: never tried again
  unsigned framebuffer_ = 0;       // reads the attached texture
  unsigned attachedName_ = 0;      // the GL texture attached to it
  SDL_Texture* attached_ = nullptr;
  void* context_ = nullptr;        // the renderer's GL context, for deleting the framebuffer
};

}  // namespace engine
