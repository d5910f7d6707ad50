// Image: an RGBA picture made in code at start-up (the game ships no image files), and the
// TextureLibrary that names them. Drawing backends upload an image once and cache it by id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;  // 0 to 1, not premultiplied
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color rgb(int r8, int g8, int b8, int a8 = 255) {
    return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
  }
};

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // row-major from the top row; 0xAARRGGBB, not premultiplied
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Id of a texture in the library; 0 means "no texture" (plain colour).
using TextureId = uint32_t;

// All textures of the process, by id and by name. Ids are stable for the whole run.
class TextureLibrary {
 public:
  // Adds or replaces the image under `name`; returns its id.
  TextureId add(std::string_view name, Image image);
  TextureId find(std::string_view name) const;  // 0 if unknown
  const Image* image(TextureId id) const;       // null if unknown
  // Bumped whenever an image is replaced, so backends can refresh their copies.
  uint32_t revision(TextureId id) const;
  size_t size() const { return entries_.size(); }

  static TextureLibrary& global();

 private:
  struct Entry {
    std::string name;
    Image image;
    uint32_t revision = 0;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine
