#include "engine/platform/sdl/sdl_gl_layer_copy.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

namespace engine {

// The few OpenGL entry points the copy needs, looked up once in the renderer's context.
struct GlLayerCopy::Functions {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
  PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
  void(APIENTRY* getIntegerv)(GLenum, GLint*) = nullptr;
  GLboolean(APIENTRY* isEnabled)(GLenum) = nullptr;
};

GlLayerCopy::GlLayerCopy(SDL_Renderer* renderer) : renderer_(renderer) {}

std::unique_ptr<GlLayerCopy> GlLayerCopy::create(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strcmp(info.name, "opengl") != 0) return nullptr;
  return std::unique_ptr<GlLayerCopy>(new GlLayerCopy(renderer));
}

GlLayerCopy::~GlLayerCopy() {
  if (!framebuffer_ || !gl_ || !context_) return;
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  if (window && SDL_GL_MakeCurrent(window, context_) == 0) gl_->deleteFramebuffers(1, &framebuffer_);
}

bool GlLayerCopy::loadFunctions() {
  // Framebuffer objects with blits: OpenGL 3.0, or the extension on older contexts.
  if (!SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) return false;
  auto f = std::make_unique<Functions>();
  f->genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glGenFramebuffers"));
  f->deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteFramebuffers"));
  f->bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
  f->framebufferTexture2D =
      reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(SDL_GL_GetProcAddress("glFramebufferTexture2D"));
  f->checkFramebufferStatus =
      reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(SDL_GL_GetProcAddress("glCheckFramebufferStatus"));
  f->blitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBlitFramebuffer"));
  f->getIntegerv = reinterpret_cast<decltype(f->getIntegerv)>(SDL_GL_GetProcAddress("glGetIntegerv"));
  f->isEnabled = reinterpret_cast<decltype(f->isEnabled)>(SDL_GL_GetProcAddress("glIsEnabled"));
  if (!f->genFramebuffers || !f->deleteFramebuffers || !f->bindFramebuffer || !f->framebufferTexture2D ||
      !f->checkFramebufferStatus || !f->blitFramebuffer || !f->getIntegerv || !f->isEnabled)
    return false;
  gl_ = std::move(f);
  return true;
}

void GlLayerCopy::forgetTexture() {
  attached_ = nullptr;
  attachedName_ = 0;
}

bool GlLayerCopy::copy(SDL_Texture* texture, int width, int height) {
  if (unusable_) return false;
  // Everything queued so far (the layer's own drawing among it) happens first; binding the
  // texture through SDL makes the renderer's context current and tells the texture's GL name.
  SDL_RenderFlush(renderer_);
  if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) return false;
  if (!gl_ && !loadFunctions()) {
    SDL_GL_UnbindTexture(texture);
    unusable_ = true;
    return false;
  }
  context_ = SDL_GL_GetCurrentContext();
  GLint name = 0;
  gl_->getIntegerv(GL_TEXTURE_BINDING_2D, &name);  // 0 when SDL made it a rectangle texture
  SDL_GL_UnbindTexture(texture);
  GLint read = 0, draw = 0;
  gl_->getIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  gl_->getIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
  // A blit ignores nothing the quad would honour except a clip, which the drawer never sets;
  // the window must be the target.
  if (name == 0 || draw != 0 || gl_->isEnabled(GL_SCISSOR_TEST)) return false;
  if (!framebuffer_) gl_->genFramebuffers(1, &framebuffer_);
  gl_->bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  if (attached_ != texture || attachedName_ != static_cast<unsigned>(name)) {
    gl_->framebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(name), 0);
    if (gl_->checkFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      gl_->bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
      forgetTexture();
      unusable_ = true;
      return false;
    }
    attached_ = texture;
    attachedName_ = static_cast<unsigned>(name);
  }
  // The renderer keeps a target texture's top row at GL's row 0, and the window's at its last:
  // the copy turns it over.
  gl_->blitFramebuffer(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl_->bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
  return true;
}

}  // namespace engine
