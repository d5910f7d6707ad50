// GlesLayerTarget: draws into a screen-sized target texture of SDL's OpenGL ES 2 renderer (the
// browser's WebGL) without SDL_SetRenderTarget.
//
// That renderer checks the framebuffer's completeness at every switch to a target texture. In a
// browser the check is a synchronous round trip to the GPU process, which first finishes all the
// work queued before it (the last frames' drawing and compositing): 10-120 ms of a frame at a
// phone's speed, every time the cached layer is drawn afresh. Here the texture is attached to a
// framebuffer of our own and checked once, when first attached; later drawing only binds it.
//
// While bound, the renderer still takes the window as its target: the texture is drawn into
// with the window's viewport and projection (it must be the output's size), so its rows lie the
// window's way up, bottom row first, the reverse of a texture SDL drew into. The copy back turns
// it over (layerIsFlipped). The renderer keeps its own record of the GL state: only the
// framebuffer binding is changed, and put back.
#pragma once

#include <memory>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class GlesLayerTarget {
 public:
  // Null unless `renderer` is SDL's "opengles2" renderer. `renderer` is borrowed.
  static std::unique_ptr<GlesLayerTarget> create(SDL_Renderer* renderer);
  ~GlesLayerTarget();
  GlesLayerTarget(const GlesLayerTarget&) = delete;
  GlesLayerTarget& operator=(const GlesLayerTarget&) = delete;

  // Sends what the renderer has queued, then sends later drawing into `texture` (a target texture
  // of the same renderer, the size of its output), with the window as the renderer's target.
  // False, having changed nothing, where that cannot be done (then use SDL_SetRenderTarget).
  bool begin(SDL_Texture* texture);
  // Sends the drawing queued since begin into the texture and binds the window's framebuffer again.
  void end();
  // The texture is about to be destroyed (or the renderer lost its objects).
  void forgetTexture();

 private:
  explicit GlesLayerTarget(SDL_Renderer* renderer);
  bool loadFunctions();

  struct Functions;
  SDL_Renderer* renderer_;
  std::unique_ptr<Functions> gl_;
  bool unusable_ = false;          // the framebuffer was found incomplete: never tried again
  unsigned framebuffer_ = 0;       // draws into the attached texture
  unsigned attachedName_ = 0;      // the GL texture attached to it
  SDL_Texture* attached_ = nullptr;
  int windowFramebuffer_ = 0;      // bound before begin, bound again at end
  void* context_ = nullptr;        // the renderer's GL context, for deleting the framebuffer
};

}  // namespace engine
