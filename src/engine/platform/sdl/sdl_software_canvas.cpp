/*
 * Draws a DrawList into an SDL surface in ordinary memory and reads the result back from there.
 * create builds the surface, then the renderer that draws into it, then the drawer that uses the
 * renderer; the destructor goes in reverse. draw ends with a flush, so pixel, toImage and savePng
 * can use the surface directly.
 */
#include "engine/platform/sdl/sdl_software_canvas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/sdl/sdl_png.h"

namespace engine {

std::unique_ptr<SdlSoftwareCanvas> SdlSoftwareCanvas::create(int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "canvas: size must be positive";
    return nullptr;
  }
  // Owned from the start, so an early return below runs the destructor, which skips whatever is
  // still null.
  std::unique_ptr<SdlSoftwareCanvas> canvas(new SdlSoftwareCanvas());
  canvas->width_ = width;
  canvas->height_ = height;
  canvas->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas->surface_) {
    error = std::string("canvas: cannot make a surface: ") + SDL_GetError();
    return nullptr;
  }
  canvas->renderer_ = SDL_CreateSoftwareRenderer(canvas->surface_);
  if (!canvas->renderer_) {
    error = std::string("canvas: cannot make a software renderer: ") + SDL_GetError();
    return nullptr;
  }
  canvas->drawer_ = std::make_unique<SdlDrawer>(canvas->renderer_);
  canvas->drawer_->setTargetKeepsFrames(true);  // the surface is the canvas's own
  return canvas;
}

SdlSoftwareCanvas::~SdlSoftwareCanvas() {
  drawer_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void SdlSoftwareCanvas::draw(const DrawList& list, Camera& camera) {
  camera.setViewport(width_, height_);
  drawer_->draw(list, camera);
  // SDL may batch render commands; without the flush the surface could still lack some of them.
  SDL_RenderFlush(renderer_);
}

uint32_t SdlSoftwareCanvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // Rows are pitch bytes apart, which may exceed width * 4: with a pitch of 40, pixel (3, 2)
  // starts at byte 2 * 40 + 3 * 4 = 92.
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
  uint32_t value;
  std::memcpy(&value, row + static_cast<ptrdiff_t>(x) * 4, 4);
  return value;
}

Image SdlSoftwareCanvas::toImage() const {
  Image image;
  image.width = width_;
  image.height = height_;
  image.pixels.resize(static_cast<size_t>(width_) * height_);
  // Copied row by row because Image packs its rows without the padding that pitch may add.
  for (int y = 0; y < height_; ++y)
    std::memcpy(&image.pixels[static_cast<size_t>(y) * width_],
                static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch,
                static_cast<size_t>(width_) * 4);
  return image;
}

bool SdlSoftwareCanvas::savePng(const std::string& path) const {
  std::string error;
  if (!writePngFile(surface_, path, error)) {
    log::error("canvas: " + error);
    return false;
  }
  return true;
}

}  // namespace engine
