// SdlText: one line of UTF-8 text shaped and rasterised for the SDL drawer.
//
// The line is split into runs by the Unicode bidirectional algorithm (FriBidi; the paragraph's
// direction comes from its first strong character), each run is shaped by HarfBuzz through
// SDL2_ttf in its own direction and script (Arabic right to left with script "Arab", Latin left to
// right), and the runs are laid side by side in visual order. Numbers keep the order they have in
// the string. Faces are found through fontconfig: "Noto Sans" for Latin, "Noto Sans Arabic" or
// "Noto Naskh Arabic" for Arabic, "DejaVu Sans" for anything neither has. A character a face
// lacks is drawn in the next face that has it.
//
// The result is white glyphs on transparency (straight alpha); the drawer tints it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/image.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class SdlText {
 public:
  // One shaped line. The surface is ARGB8888 and may be taller than the line (Arabic marks and
  // descenders reach further than Latin ones): the line's own box, `pixelHeight` rows tall, starts
  // at row `boxTop`.
  struct Line {
    SDL_Surface* surface = nullptr;  // owned by the caller (SDL_FreeSurface); null when nothing shows
    int boxTop = 0;
    int pixelHeight = 0;
  };

  // A run as laid out: its text (logical order), direction, face and horizontal place.
  struct Run {
    std::string text;
    bool rightToLeft = false;
    std::string family;
    int x = 0;
    int width = 0;
  };

  // Opens SDL2_ttf and looks the faces up (once per process). Each missing face is one error line
  // naming the Debian package that provides it; text then uses whichever faces exist, or draws
  // nothing when there are none.
  SdlText();
  ~SdlText();
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  // At least one face was found.
  bool ready() const;

  // Shapes and rasterises `utf8` (one line; line breaks are drawn as spaces) with the Latin line
  // height `pixelHeight` (clamped to 4..512). Counts one rasterisation.
  Line renderLine(std::string_view utf8, int pixelHeight);
  // The same as an Image (white glyphs, alpha coverage), for tests and for baking text into
  // textures. The whole surface, so rows above boxTop are included.
  Image renderLineImage(std::string_view utf8, int pixelHeight);
  // The runs of `utf8` in visual order (left to right), without rasterising.
  std::vector<Run> layoutLine(std::string_view utf8, int pixelHeight);

  // Number of lines rasterised so far.
  uint64_t rasterisations() const { return rasterisations_; }

 private:
  struct Face;
  struct Piece;
  TTF_Font* font(int faceIndex, int pointSize);
  // Closes every cached font once the cache is full; called only between lines.
  void trimFonts();
  int pointSizeFor(int pixelHeight) const;
  std::vector<Piece> shapePieces(std::string_view utf8, int pointSize);

  std::vector<Face> faces_;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;  // (face, point size)
  uint64_t rasterisations_ = 0;
  bool ttfOpen_ = false;
};

}  // namespace engine
