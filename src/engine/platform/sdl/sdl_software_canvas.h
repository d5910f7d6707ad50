// SdlSoftwareCanvas: an offscreen picture drawn by the same SdlDrawer as the window, through SDL's
// software renderer. Needs no display: headless screenshots and drawing tests use it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/camera.h"
#include "engine/platform/sdl/sdl_draw.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class SdlSoftwareCanvas {
 public:
  // A width × height canvas; null (and `error` filled) if SDL cannot make one.
  static std::unique_ptr<SdlSoftwareCanvas> create(int width, int height, std::string& error);
  ~SdlSoftwareCanvas();
  SdlSoftwareCanvas(const SdlSoftwareCanvas&) = delete;
  SdlSoftwareCanvas& operator=(const SdlSoftwareCanvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }

  // Sets the camera's viewport to the canvas size, then clears and draws `list`.
  void draw(const DrawList& list, Camera& camera);
  // The pixel at (x, y), y from the top row, as 0xAARRGGBB; 0 outside the canvas.
  uint32_t pixel(int x, int y) const;
  // The whole picture.
  Image toImage() const;
  // Writes the picture as a PNG file; false (and logged) on failure.
  bool savePng(const std::string& path) const;

  const DrawStats& stats() const { return drawer_->stats(); }
  SdlDrawer& drawer() { return *drawer_; }

 private:
  SdlSoftwareCanvas() = default;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlDrawer> drawer_;
  int width_ = 0, height_ = 0;
};

}  // namespace engine
