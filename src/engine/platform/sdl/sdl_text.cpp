#include "engine/platform/sdl/sdl_text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fribidi.h>
#if !defined(__EMSCRIPTEN__)
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <vector>

#include "engine/core/log.h"

namespace engine {

enum class FaceRole { Latin, Arabic, Fallback };

struct SdlText::Face {
  FaceRole role;
  std::string family;
  std::string path;
  // The font file, read once: every size opens from memory, and FreeType loads each glyph
  // without a call to the file system (in the browser each one crosses into JavaScript).
  // Empty when it could not be read; the file is then opened by name.
  std::vector<unsigned char> bytes;
  TTF_Font* probe = nullptr;  // opened at kProbeSize: glyph coverage and metrics
  int heightAtProbe = 0;

  TTF_Font* open(int pointSize) const {
    if (bytes.empty()) return TTF_OpenFont(path.c_str(), pointSize);
    return TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, pointSize);
  }
};

// A stretch of the line drawn with one face in one direction, in visual order.
struct SdlText::Piece {
  std::string utf8;
  int face = 0;
  bool rightToLeft = false;
  int width = 0;
  int ascent = 0;
  TTF_Font* font = nullptr;
};

namespace {

constexpr int kProbeSize = 100;
constexpr int kMinPixelHeight = 4;
constexpr int kMaxPixelHeight = 512;
constexpr size_t kMaxOpenFonts = 48;
// Hinting (snapping outlines to the pixel grid) sharpens small text; from this size on it shows
// no more, yet FreeType's auto-hinter still analyses every face at every size and every glyph
// it loads (a phone's text, at three pixels to the point, is all this large).
constexpr int kHintedBelowPointSize = 28;

struct FaceFile {
  FaceRole role;
  std::string family;
  std::string path;
};

#if defined(__EMSCRIPTEN__)
// The browser has no fontconfig: its page preloads the desktop's faces at fixed paths (the same
// faces the desktop finds, so lines shape exactly alike), cut to the characters the game's texts
// use. The build checks that each of those is in one of the two, so no fallback face is sent.
const std::vector<FaceFile>& faceFiles() {
  static const std::vector<FaceFile> files = {
      {FaceRole::Latin, "Noto Sans", "/assets/fonts/NotoSans-Regular.ttf"},
      {FaceRole::Arabic, "Noto Sans Arabic", "/assets/fonts/NotoSansArabic-Regular.ttf"},
  };
  return files;
}
#else
// Asks fontconfig for `family`; accepts the match only if it really is that family (fontconfig
// always answers with something).
std::string findFontFile(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pattern) return {};
  FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>("Regular"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string path;
  FcChar8* file = nullptr;
  FcChar8* matchedFamily = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
      strcasecmp(reinterpret_cast<const char*>(matchedFamily), family) == 0) {
    path = reinterpret_cast<const char*>(file);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return path;
}

// The faces of this machine, looked up once per process (fontconfig's first query is slow).
const std::vector<FaceFile>& faceFiles() {
  static std::vector<FaceFile> files;
  static std::once_flag once;
  std::call_once(once, [] {
    struct Want {
      FaceRole role;
      std::vector<const char*> families;
      const char* missing;
    };
    const Want wants[] = {
        {FaceRole::Latin, {"Noto Sans"}, "text: font Noto Sans not found (install the Debian package fonts-noto-core)"},
        {FaceRole::Arabic, {"Noto Sans Arabic", "Noto Naskh Arabic"},
         "text: no Arabic font found (install the Debian package fonts-noto-core)"},
        {FaceRole::Fallback, {"DejaVu Sans"},
         "text: font DejaVu Sans not found (install the Debian package fonts-dejavu-core)"},
    };
    for (const Want& want : wants) {
      for (const char* family : want.families) {
        std::string path = findFontFile(family);
        if (!path.empty()) {
          files.push_back({want.role, family, std::move(path)});
          break;
        }
      }
      const bool found = !files.empty() && files.back().role == want.role;
      if (!found) log::error(want.missing);
    }
  });
  return files;
}

#endif

// UTF-8 to code points; malformed bytes become U+FFFD. Line breaks and tabs become spaces.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t length = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6) {
      length = 2;
      cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      length = 3;
      cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      length = 4;
      cp = c & 0x07;
    } else {
      length = 0;
    }
    if (length == 0 || i + length > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool valid = true;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(s[i + k]);
      if ((next >> 6) != 0x2) valid = false;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (cp == '\n' || cp == '\r' || cp == '\t') cp = ' ';
    out.push_back(cp);
    i += length;
  }
  return out;
}

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool isArabicScript(uint32_t cp) {
  return (cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F) || (cp >= 0x08A0 && cp <= 0x08FF) ||
         (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF);
}

bool isHebrewScript(uint32_t cp) { return cp >= 0x0590 && cp <= 0x05FF; }

// Characters that belong to whatever script surrounds them: spaces, ASCII punctuation and digits,
// general punctuation (joiners and direction marks included), combining marks.
bool isCommon(uint32_t cp) {
  if (cp < 0x80) return !((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z'));
  return cp == 0xA0 || (cp >= 0x2000 && cp <= 0x206F) || (cp >= 0x0300 && cp <= 0x036F) ||
         (cp >= 0xFE00 && cp <= 0xFE0F);
}

// Invisible characters that steer shaping or direction (joiners, marks, embeddings): they stay
// with their neighbours' face whether or not it has a glyph for them.
bool isFormatControl(uint32_t cp) {
  return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) ||
         cp == 0xFEFF;
}

// The whole file at `path`; empty when it cannot be read.
std::vector<unsigned char> readWhole(const std::string& path) {
  std::vector<unsigned char> bytes;
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) return bytes;
  const Sint64 size = SDL_RWsize(file);
  if (size > 0 && size < (Sint64{1} << 30)) {
    bytes.resize(static_cast<size_t>(size));
    if (SDL_RWread(file, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
  }
  SDL_RWclose(file);
  return bytes;
}

const char* scriptOf(const std::vector<uint32_t>& cps, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (isArabicScript(cps[i])) return "Arab";
    if (isHebrewScript(cps[i])) return "Hebr";
    if (!isCommon(cps[i])) return "Latn";
  }
  return "Zyyy";
}

}  // namespace

SdlText::SdlText() {
  if (TTF_Init() != 0) {
    log::error(std::string("text: SDL_ttf could not start: ") + TTF_GetError());
    return;
  }
  ttfOpen_ = true;
  for (const FaceFile& file : faceFiles()) {
    Face face{file.role, file.family, file.path};
    face.bytes = readWhole(file.path);
    face.probe = face.open(kProbeSize);
    if (!face.probe) {
      log::error("text: cannot open " + file.path + ": " + TTF_GetError());
      continue;
    }
    face.heightAtProbe = TTF_FontHeight(face.probe);
    faces_.push_back(std::move(face));
  }
}

SdlText::~SdlText() {
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  for (Face& face : faces_)
    if (face.probe) TTF_CloseFont(face.probe);
  if (ttfOpen_) TTF_Quit();
}

bool SdlText::ready() const { return !faces_.empty(); }

int SdlText::pointSizeFor(int pixelHeight) const {
  // The Latin face sets the line: its full height (ascent + descent) is `pixelHeight`. Every
  // face uses the same point size so the scripts sit on one baseline at matching sizes.
  const Face* reference = &faces_.front();
  for (const Face& f : faces_)
    if (f.role == FaceRole::Latin) reference = &f;
  const float ratio = static_cast<float>(kProbeSize) / static_cast<float>(std::max(1, reference->heightAtProbe));
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixelHeight) * ratio)));
}

void SdlText::trimFonts() {
  // Many sizes over a long session (window resizes): start the cache afresh. Only ever called
  // before a line is shaped, never while one holds fonts (a line needs at most three).
  if (fonts_.size() < kMaxOpenFonts) return;
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
}

TTF_Font* SdlText::font(int faceIndex, int pointSize) {
  const auto key = std::make_pair(faceIndex, pointSize);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = faces_[faceIndex].open(pointSize);
  if (!f) return nullptr;
  TTF_SetFontHinting(f, pointSize < kHintedBelowPointSize ? TTF_HINTING_LIGHT : TTF_HINTING_NONE);
  fonts_[key] = f;
  return f;
}

std::vector<SdlText::Piece> SdlText::shapePieces(std::string_view utf8, int pointSize) {
  std::vector<Piece> pieces;
  if (faces_.empty()) return pieces;
  const std::vector<uint32_t> cps = decodeUtf8(utf8);
  if (cps.empty()) return pieces;
  const auto n = static_cast<FriBidiStrIndex>(cps.size());

  // Embedding levels of the paragraph; its direction comes from the first strong character.
  std::vector<FriBidiChar> chars(cps.begin(), cps.end());
  std::vector<FriBidiCharType> types(cps.size());
  std::vector<FriBidiBracketType> brackets(cps.size());
  std::vector<FriBidiLevel> levels(cps.size());
  fribidi_get_bidi_types(chars.data(), n, types.data());
  fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) == 0)
    std::fill(levels.begin(), levels.end(), 0);
  const FriBidiLevel baseLevel = FRIBIDI_DIR_TO_LEVEL(base);
  // Trailing spaces take the paragraph's level (rule L1), so they stay at the line's end.
  for (size_t i = cps.size(); i-- > 0;) {
    if (!(FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(types[i]) || cps[i] == ' ')) break;
    levels[i] = baseLevel;
  }

  // The face of each character: by script, then the first face that has the glyph. Common
  // characters follow their neighbours so a run is not cut at every space.
  auto faceIndexOf = [&](FaceRole role) {
    for (size_t f = 0; f < faces_.size(); ++f)
      if (faces_[f].role == role) return static_cast<int>(f);
    return -1;
  };
  const int latin = faceIndexOf(FaceRole::Latin), arabic = faceIndexOf(FaceRole::Arabic),
            fallback = faceIndexOf(FaceRole::Fallback);
  auto pickFace = [&](uint32_t cp) {
    const int order[3] = {isArabicScript(cp) ? arabic : latin, fallback, isArabicScript(cp) ? latin : arabic};
    for (int f : order)
      if (f >= 0 && TTF_GlyphIsProvided32(faces_[f].probe, cp)) return f;
    for (int f : order)
      if (f >= 0) return f;
    return 0;
  };
  std::vector<int> faceOf(cps.size(), -1);
  for (size_t i = 0; i < cps.size(); ++i)
    if (!isCommon(cps[i])) faceOf[i] = pickFace(cps[i]);
  for (size_t i = 0; i < cps.size(); ++i) {
    if (faceOf[i] >= 0) continue;
    // Follow the previous character of the same level, else the next, else the Latin face.
    int chosen = (i > 0 && levels[i - 1] == levels[i]) ? faceOf[i - 1] : -1;
    for (size_t k = i + 1; chosen < 0 && k < cps.size() && levels[k] == levels[i]; ++k)
      if (!isCommon(cps[k])) chosen = faceOf[k];
    if (chosen < 0) chosen = latin >= 0 ? latin : pickFace(cps[i]);
    if (!isFormatControl(cps[i]) && !TTF_GlyphIsProvided32(faces_[chosen].probe, cps[i])) chosen = pickFace(cps[i]);
    faceOf[i] = chosen;
  }

  // Pieces in logical order: maximal stretches of one level and one face.
  struct Span {
    size_t from, to;
    FriBidiLevel level;
  };
  std::vector<Span> spans;
  for (size_t i = 0; i < cps.size();) {
    size_t j = i + 1;
    while (j < cps.size() && levels[j] == levels[i] && faceOf[j] == faceOf[i]) ++j;
    spans.push_back({i, j, levels[i]});
    i = j;
  }
  // Visual order (rule L2): from the highest level down to the lowest odd one, reverse every
  // stretch of spans at that level or above.
  int highest = 0, lowestOdd = 1000;
  for (const Span& s : spans) {
    highest = std::max(highest, static_cast<int>(s.level));
    if (s.level % 2 == 1) lowestOdd = std::min(lowestOdd, static_cast<int>(s.level));
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (size_t i = 0; i < spans.size();) {
      if (spans[i].level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < spans.size() && spans[j].level >= level) ++j;
      std::reverse(spans.begin() + static_cast<std::ptrdiff_t>(i), spans.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }

  for (const Span& s : spans) {
    Piece piece;
    for (size_t i = s.from; i < s.to; ++i) appendUtf8(piece.utf8, cps[i]);
    piece.face = faceOf[s.from];
    piece.rightToLeft = s.level % 2 == 1;
    piece.font = font(piece.face, pointSize);
    if (!piece.font) continue;
    // HarfBuzz lays an RTL run out right to left, so the logical text is passed as it is.
    TTF_SetFontDirection(piece.font, piece.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(piece.font, scriptOf(cps, s.from, s.to));
    int w = 0, h = 0;
    if (TTF_SizeUTF8(piece.font, piece.utf8.c_str(), &w, &h) != 0) continue;
    piece.width = w;
    piece.ascent = TTF_FontAscent(piece.font);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

std::vector<SdlText::Run> SdlText::layoutLine(std::string_view utf8, int pixelHeight) {
  std::vector<Run> runs;
  if (faces_.empty()) return runs;
  trimFonts();
  const int pointSize = pointSizeFor(std::clamp(pixelHeight, kMinPixelHeight, kMaxPixelHeight));
  int x = 0;
  for (const Piece& p : shapePieces(utf8, pointSize)) {
    runs.push_back({p.utf8, p.rightToLeft, faces_[p.face].family, x, p.width});
    x += p.width;
  }
  return runs;
}

SdlText::Line SdlText::renderLine(std::string_view utf8, int pixelHeight) {
  Line line;
  if (faces_.empty()) return line;
  trimFonts();
  ++rasterisations_;
  pixelHeight = std::clamp(pixelHeight, kMinPixelHeight, kMaxPixelHeight);
  const int pointSize = pointSizeFor(pixelHeight);
  std::vector<Piece> pieces = shapePieces(utf8, pointSize);
  if (pieces.empty()) return line;

  // The Latin line box, placed on the shared baseline.
  int latinIndex = 0;
  for (size_t f = 0; f < faces_.size(); ++f)
    if (faces_[f].role == FaceRole::Latin) latinIndex = static_cast<int>(f);
  TTF_Font* latinFont = font(latinIndex, pointSize);
  const int boxAscent = latinFont ? TTF_FontAscent(latinFont) : pieces.front().ascent;
  const int boxHeight = latinFont ? TTF_FontHeight(latinFont) : pixelHeight;

  std::vector<SDL_Surface*> rendered;
  int width = 0, baseline = boxAscent;
  for (const Piece& p : pieces) baseline = std::max(baseline, p.ascent);
  int height = baseline - boxAscent + boxHeight;
  const SDL_Color white{255, 255, 255, 255};
  for (const Piece& p : pieces) {
    TTF_SetFontDirection(p.font, p.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    const std::vector<uint32_t> cps = decodeUtf8(p.utf8);
    TTF_SetFontScriptName(p.font, scriptOf(cps, 0, cps.size()));
    SDL_Surface* s = TTF_RenderUTF8_Blended(p.font, p.utf8.c_str(), white);
    rendered.push_back(s);
    width += p.width;
    if (s) height = std::max(height, baseline - p.ascent + s->h);
  }
  if (width <= 0) {
    for (SDL_Surface* s : rendered) SDL_FreeSurface(s);
    return line;
  }

  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out) {
    // Transparent white, so filtering at glyph edges never pulls in black.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    int x = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (SDL_Surface* s = rendered[i]) {
        // Copy, not blend: pieces sit side by side and must keep their straight alpha.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        SDL_Rect to{x, baseline - pieces[i].ascent, s->w, s->h};
        SDL_BlitSurface(s, nullptr, out, &to);
      }
      x += pieces[i].width;
    }
  }
  for (SDL_Surface* s : rendered) SDL_FreeSurface(s);
  line.surface = out;
  line.boxTop = baseline - boxAscent;
  line.pixelHeight = boxHeight;
  return line;
}

Image SdlText::renderLineImage(std::string_view utf8, int pixelHeight) {
  Image image;
  Line line = renderLine(utf8, pixelHeight);
  if (!line.surface) return image;
  image.width = line.surface->w;
  image.height = line.surface->h;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  SDL_LockSurface(line.surface);
  for (int y = 0; y < image.height; ++y)
    std::memcpy(&image.pixels[static_cast<size_t>(y) * image.width],
                static_cast<const uint8_t*>(line.surface->pixels) + static_cast<ptrdiff_t>(y) * line.surface->pitch,
                static_cast<size_t>(image.width) * 4);
  SDL_UnlockSurface(line.surface);
  SDL_FreeSurface(line.surface);
  return image;
}

}  // namespace engine
