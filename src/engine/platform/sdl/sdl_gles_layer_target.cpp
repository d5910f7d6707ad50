/*
 * Redirects drawing into a texture by changing the GL framebuffer binding underneath SDL's
 * renderer, which is not told of it. begin flushes, learns the texture's GL name, attaches it to
 * one framebuffer kept from call to call and leaves that bound; end flushes and restores the
 * binding begin saved. A successful begin needs its end before the next begin, or the binding
 * saved would be the private framebuffer itself.
 */
#include "engine/platform/sdl/sdl_gles_layer_target.h"

#include <SDL2/SDL.h>
// SDL's own copy of the OpenGL ES 2 declarations: no system headers needed.
#define SDL_USE_BUILTIN_OPENGL_DEFINITIONS 1
#include <SDL2/SDL_opengles2.h>

namespace engine {

// The few OpenGL ES entry points the target needs, looked up once in the renderer's context.
struct GlesLayerTarget::Functions {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLGETINTEGERVPROC getIntegerv = nullptr;
};

GlesLayerTarget::GlesLayerTarget(SDL_Renderer* renderer) : renderer_(renderer) {}

std::unique_ptr<GlesLayerTarget> GlesLayerTarget::create(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strcmp(info.name, "opengles2") != 0)
    return nullptr;
  return std::unique_ptr<GlesLayerTarget>(new GlesLayerTarget(renderer));
}

GlesLayerTarget::~GlesLayerTarget() {
  // The renderer must still exist here: its window is needed to make the context current, and a
  // framebuffer name means something only in the context that made it.
  if (!framebuffer_ || !gl_ || !context_) return;
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  if (window && SDL_GL_MakeCurrent(window, context_) == 0) gl_->deleteFramebuffers(1, &framebuffer_);
}

bool GlesLayerTarget::loadFunctions() {
  auto f = std::make_unique<Functions>();
  f->genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glGenFramebuffers"));
  f->deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteFramebuffers"));
  f->bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  f->framebufferTexture2D =
      reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(SDL_GL_GetProcAddress("glFramebufferTexture2D"));
  f->checkFramebufferStatus =
      reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(SDL_GL_GetProcAddress("glCheckFramebufferStatus"));
  f->getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(SDL_GL_GetProcAddress("glGetIntegerv"));
  // gl_ is set only once all the pointers are found, so code that sees it non-null can call any of
  // them unchecked.
  if (!f->genFramebuffers || !f->deleteFramebuffers || !f->bindFramebuffer || !f->framebufferTexture2D ||
      !f->checkFramebufferStatus || !f->getIntegerv)
    return false;
  gl_ = std::move(f);
  return true;
}

void GlesLayerTarget::forgetTexture() {
  // Only the record is cleared. The next begin then finds a mismatch and attaches afresh, even if
  // a new texture has the old one's address and GL name.
  attached_ = nullptr;
  attachedName_ = 0;
}

bool GlesLayerTarget::begin(SDL_Texture* texture) {
  if (unusable_ || !texture) return false;
  // What was queued for the window goes there first; binding the texture through SDL makes the
  // renderer's context current and tells the texture's GL name.
  SDL_RenderFlush(renderer_);
  if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) return false;
  if (!gl_ && !loadFunctions()) {
    SDL_GL_UnbindTexture(texture);
    unusable_ = true;
    return false;
  }
  context_ = SDL_GL_GetCurrentContext();
  GLint name = 0;
  gl_->getIntegerv(GL_TEXTURE_BINDING_2D, &name);
  SDL_GL_UnbindTexture(texture);
  // Unlike the failures that set unusable_, this one leaves later calls free to try again.
  if (name == 0) return false;
  GLint window = 0;
  gl_->getIntegerv(GL_FRAMEBUFFER_BINDING, &window);
  if (!framebuffer_) gl_->genFramebuffers(1, &framebuffer_);
  gl_->bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  // With texture A attached as name 5, begin(A) skips this block; B, or A under name 6, is
  // attached and checked.
  if (attached_ != texture || attachedName_ != static_cast<unsigned>(name)) {
    gl_->framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(name), 0);
    // The one round trip: once for each texture attached.
    if (gl_->checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      gl_->bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
      forgetTexture();
      unusable_ = true;
      return false;
    }
    attached_ = texture;
    attachedName_ = static_cast<unsigned>(name);
  }
  windowFramebuffer_ = window;
  return true;
}

void GlesLayerTarget::end() {
  // Must come before the rebind: commands still queued would otherwise be drawn into the window.
  SDL_RenderFlush(renderer_);
  if (gl_) gl_->bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(windowFramebuffer_));
}

}  // namespace engine
