#include "engine/platform/sdl/sdl_draw.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/sdl/sdl_gl_layer_copy.h"
#include "engine/platform/sdl/sdl_gles_layer_target.h"

namespace engine {
namespace {

// Lines unused for this many frames are freed (a clock label makes a new line every second).
constexpr uint64_t kLineKeepFrames = 300;
constexpr int kMaxTextPixels = 512;

constexpr size_t kMaxTextureLevels = 6;

// Pictures at least this many pixels large on screen are resampled once (software renderer).
constexpr int kMinResampledPixels = 32 * 1024;

// An item that changed after it went into the cached layer (a clock ticking each second, a piece
// that stopped for a moment) goes back in only once it has stayed the same this many frames:
// drawing the layer afresh for it costs about a whole frame each time. Only small items wait so:
// one covering this share of the screen or more (a backdrop that changes colour) costs about as
// much to draw over the layer every frame, and keeps what lies on it out of the layer too.
constexpr int kUnsettledFrames = 180;
constexpr float kLargeScreenShare = 0.1f;

Uint8 toByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Half the size, each pixel the alpha-weighted mean of a 2 × 2 block (odd edges clamp). Fully
// transparent blocks keep their plain mean colour, so edges still bleed the shape's colour.
Image halved(const Image& source) {
  Image out;
  out.width = std::max(1, source.width / 2);
  out.height = std::max(1, source.height / 2);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      uint32_t sumA = 0, sumR = 0, sumG = 0, sumB = 0, plainR = 0, plainG = 0, plainB = 0;
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const uint32_t p = source.at(std::min(2 * x + dx, source.width - 1), std::min(2 * y + dy, source.height - 1));
          const uint32_t a = p >> 24, r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
          sumA += a;
          sumR += r * a;
          sumG += g * a;
          sumB += b * a;
          plainR += r;
          plainG += g;
          plainB += b;
        }
      }
      uint32_t r, g, b;
      if (sumA > 0) {
        r = (sumR + sumA / 2) / sumA;
        g = (sumG + sumA / 2) / sumA;
        b = (sumB + sumA / 2) / sumA;
      } else {
        r = (plainR + 2) / 4;
        g = (plainG + 2) / 4;
        b = (plainB + 2) / 4;
      }
      out.pixels[static_cast<size_t>(y) * out.width + x] = ((sumA + 2) / 4) << 24 | r << 16 | g << 8 | b;
    }
  }
  return out;
}

bool isEmpty(const ScreenRect& r) { return r.w <= 0 || r.h <= 0; }

// Whether two rectangles share pixels, or come closer than `gap` pixels.
bool meets(const ScreenRect& a, const ScreenRect& b, int gap = 0) {
  return a.x - gap < b.x + b.w && b.x - gap < a.x + a.w && a.y - gap < b.y + b.h && b.y - gap < a.y + a.h;
}

ScreenRect bounding(const ScreenRect& a, const ScreenRect& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

}  // namespace

SdlDrawer::SdlDrawer(SDL_Renderer* renderer)
    : renderer_(renderer), layerCopy_(GlLayerCopy::create(renderer)), layerTarget_(GlesLayerTarget::create(renderer)) {
  SDL_RendererInfo info;
  softwareRenderer_ = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && SDL_strcmp(info.name, "software") == 0;
  resamples_ = softwareRenderer_;
}

void SdlDrawer::setResamplingEnabled(bool enabled) {
  resamples_ = enabled && softwareRenderer_;
  if (!resamples_) dropResampledCopies(nullptr);
  // What the layer holds was drawn the other way.
  dropLayer();
}

SdlDrawer::~SdlDrawer() { dropCaches(); }

void SdlDrawer::setLayerEnabled(bool enabled) {
  layerEnabled_ = enabled;
  if (!enabled) dropLayer();
}

void SdlDrawer::setTargetKeepsFrames(bool keeps) {
  keepsFrames_ = keeps;
  targetHolds_ = false;
}

void SdlDrawer::dropLayer() {
  shownOverLayer_ = false;
  if (layerCopy_) layerCopy_->forgetTexture();
  if (layerTarget_) layerTarget_->forgetTexture();
  if (layer_) SDL_DestroyTexture(layer_);
  layer_ = nullptr;
  layerValid_ = false;
  layerItems_.clear();
  layerCopies_.clear();
  layerWidth_ = layerHeight_ = 0;
}

void SdlDrawer::dropCaches() {
  dropLayer();
  for (CachedTexture& t : textures_)
    for (SDL_Texture* level : t.levels)
      if (level) SDL_DestroyTexture(level);
  textures_.clear();
  dropResampledCopies(nullptr);
  for (auto& [key, line] : lines_)
    if (line.texture) SDL_DestroyTexture(line.texture);
  lines_.clear();
}

int SdlDrawer::textPixelStep(float pixelHeight) {
  // Fine steps where a pixel is a large share of the size, coarser ones for big text.
  const int px = static_cast<int>(std::lround(std::clamp(pixelHeight, 1.0f, static_cast<float>(kMaxTextPixels))));
  const int step = px <= 40 ? 1 : px <= 80 ? 2 : px <= 160 ? 4 : 8;
  return std::max(1, (px + step / 2) / step * step);
}

void SdlDrawer::paintMissingTextures(const DrawList& list) {
  // Pictures this frame shows for the first time are painted together on all cores, not one
  // after the other as the items reach them.
  const TextureLibrary& library = TextureLibrary::global();
  missing_.clear();
  for (const DrawItem& item : list.items) {
    const TextureId id = item.texture;
    if (item.kind != DrawKind::Quad || id == 0 || library.hasPixels(id)) continue;
    if (id < textures_.size() && !textures_[id].levels.empty() && textures_[id].revision == library.revision(id)) continue;
    missing_.push_back(id);
  }
  library.paintMissing(missing_);
}

void SdlDrawer::clearTo(Color c) {
  SDL_SetRenderDrawColor(renderer_, toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
  SDL_RenderClear(renderer_);
}

void SdlDrawer::drawItem(const DrawItem& item, const Camera& camera) {
  if (item.kind == DrawKind::Text) drawText(item, camera);
  else drawQuad(item, camera);
}

void SdlDrawer::drawItems(const DrawList& list, size_t from, size_t to, const Camera& camera) {
  // Untextured geometry blends with the draw blend mode.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (size_t i = from; i < to; ++i) drawItem(list.items[i], camera);
}

SdlDrawer::PixelBox SdlDrawer::boundsOf(const DrawItem& item, const Camera& camera) {
  PixelBox box;
  if (item.color.a <= 0) return box;
  float x0, x1, y0, y1;
  if (item.kind == DrawKind::Text) {
    if (item.text.empty() || item.textHeight <= 0) return box;
    const float pixelHeight = item.textHeight * camera.pixelsPerUnit();
    if (pixelHeight < 1) return box;
    const CachedLine* line = lineFor(item.text, textPixelStep(pixelHeight));
    if (!line) return box;
    // The same box as drawText's.
    const float unit = item.textHeight / static_cast<float>(line->boxHeight);
    const float width = static_cast<float>(line->width) * unit;
    y1 = (static_cast<float>(line->boxHeight) * 0.5f + static_cast<float>(line->boxTop)) * unit;
    y0 = y1 - static_cast<float>(line->height) * unit;
    x0 = item.align == TextAlign::Left ? 0 : item.align == TextAlign::Right ? -width : -0.5f * width;
    x1 = x0 + width;
  } else {
    const float fill = std::clamp(item.fillAmount, 0.0f, 1.0f);
    if (fill <= 0 || item.size.x == 0 || item.size.y == 0) return box;
    x0 = -0.5f * item.size.x;
    x1 = (fill - 0.5f) * item.size.x;
    y0 = -0.5f * item.size.y;
    y1 = 0.5f * item.size.y;
  }
  const float cosR = std::cos(item.rotationRad), sinR = std::sin(item.rotationRad);
  const float lx[4] = {x0, x1, x1, x0}, ly[4] = {y0, y0, y1, y1};
  box.x0 = box.y0 = 1e30f;
  box.x1 = box.y1 = -1e30f;
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = camera.worldToScreen(
        {item.center.x + lx[i] * cosR - ly[i] * sinR, item.center.y + lx[i] * sinR + ly[i] * cosR, 0});
    box.x0 = std::min(box.x0, p.x);
    box.x1 = std::max(box.x1, p.x);
    box.y0 = std::min(box.y0, p.y);
    box.y1 = std::max(box.y1, p.y);
  }
  // Filtering and pixel snapping reach a little past the exact edges.
  constexpr float kMargin = 2;
  box.x0 -= kMargin;
  box.y0 -= kMargin;
  box.x1 += kMargin;
  box.y1 += kMargin;
  box.empty = false;
  return box;
}

size_t SdlDrawer::selectLayerItems(const DrawList& list, const Camera& camera, int backFrames, int frontFrames) {
  // In list order: an item goes into the layer when it has stayed the same long enough and
  // covers no pixel of an earlier item drawn over the layer (the layer lies under all of them, so
  // such an item would end up beneath what it covered). The back of the picture, up to the first
  // item that moves, joins after `backFrames`; items in front of a moving one only after
  // `frontFrames`, so that pieces stopping for a moment in a shot do not have the layer drawn
  // again and again. The rest is drawn over the layer in list order.
  const size_t n = list.items.size();
  candidate_.clear();
  overBoxes_.clear();
  for (size_t i = 0; i < n; ++i) {
    const PixelBox box = boundsOf(list.items[i], camera);
    const bool waits = unsettled_[i] && onScreenArea(box, camera) < kLargeScreenShare * screenArea(camera);
    const int frames = waits ? kUnsettledFrames : overBoxes_.empty() ? backFrames : frontFrames;
    bool joins = ages_[i] >= frames;
    for (size_t k = 0; joins && k < overBoxes_.size(); ++k) joins = !overlap(box, overBoxes_[k]);
    if (joins) {
      candidate_.push_back({i, box});
    } else if (!box.empty) {
      overBoxes_.push_back(box);
    }
  }
  return candidate_.size();
}

bool SdlDrawer::layerStillHolds(const DrawList& list, const Camera& camera, const View& view) {
  if (!layerValid_ || !(view == layerView_)) return false;
  const size_t n = list.items.size();
  bool same = true;
  for (size_t k = 0; k < layerItems_.size(); ++k) {
    const LayerItem& l = layerItems_[k];
    if (l.index < n && list.items[l.index] == layerCopies_[k]) continue;
    // It changed after settling: it waits longer before it joins again.
    if (l.index < n) unsettled_[l.index] = 1;
    same = false;
  }
  if (!same) return false;
  // What is drawn over the layer must not cover an item of the layer that comes after it.
  overBoxes_.clear();
  size_t next = 0;
  for (size_t i = 0; i < n; ++i) {
    if (next < layerItems_.size() && layerItems_[next].index == i) {
      for (const PixelBox& over : overBoxes_)
        if (overlap(over, layerItems_[next].box)) return false;
      ++next;
    } else {
      const PixelBox box = boundsOf(list.items[i], camera);
      if (!box.empty) overBoxes_.push_back(box);
    }
  }
  return true;
}

bool SdlDrawer::makeLayerTexture(int w, int h) {
  if (layer_ && layerWidth_ == w && layerHeight_ == h) return true;
  if (layerCopy_) layerCopy_->forgetTexture();
  if (layerTarget_) layerTarget_->forgetTexture();
  if (layer_) SDL_DestroyTexture(layer_);
  // Drawn into as the window, the layer holds its colours the window's way (GL's byte order);
  // drawn into as SDL's target, the way of the pictures drawn into it.
  layer_ = SDL_CreateTexture(renderer_, layerTarget_ ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888,
                             SDL_TEXTUREACCESS_TARGET, w, h);
  if (!layer_) {
    // No drawing into textures here: draw every item every frame.
    layerEnabled_ = false;
    layerWidth_ = layerHeight_ = 0;
    return false;
  }
  layerWidth_ = w;
  layerHeight_ = h;
  // Copied one to one and whole: no filtering, no blending.
  SDL_SetTextureScaleMode(layer_, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
  if (layerTarget_ && layerTarget_->begin(layer_)) {
    // Attached now, before anything is drawn into it: its one check waits only on the frames
    // before, where the first build, a few frames on, would wait on all of this frame's drawing.
    layerTarget_->end();
    // Likewise the renderer's program for copying such a texture to the window, which it makes
    // (and waits for) the first time it draws one: one pixel now, drawn over by this frame (it is
    // drawn whole: this renderer's frames are never drawn as changed rectangles).
    const SDL_Rect pixel{0, 0, 1, 1};
    SDL_RenderCopy(renderer_, layer_, &pixel, &pixel);
    SDL_RenderFlush(renderer_);
  }
  return true;
}

bool SdlDrawer::prepareLayer(const DrawList& list, const Camera& camera) {
  // Fewer items than this are not worth a full-screen copy.
  constexpr size_t kMinLayerItems = 3;
  // The back of the picture goes into the layer once it has stayed the same this many frames,
  // still items in front of moving ones after this many.
  constexpr int kSettleFrames = 2;
  constexpr int kFrontFrames = 30;
  // A layer is drawn afresh to take in this many more items, or items covering a large share of
  // the screen.
  constexpr size_t kGrowItems = 4;

  const View view{camera, list.clearColor, TextureLibrary::global().generation()};
  const size_t n = list.items.size();
  // How many frames each item has stayed the same in its place in the list.
  const bool sameView = view == previousView_;
  ages_.resize(n, 0);
  unsettled_.resize(n, 0);
  for (size_t i = 0; i < n; ++i)
    ages_[i] = sameView && i < previous_.size() && list.items[i] == previous_[i] ? ages_[i] + 1 : 0;
  if (!sameView) std::fill(unsettled_.begin(), unsettled_.end(), 0);
  previousView_ = view;
  previous_.assign(list.items.begin(), list.items.end());

  const bool holds = layerStillHolds(list, camera, view);
  if (!holds) layerValid_ = false;
  if (holds) {
    // Drawing the layer again costs about a whole frame: only for several more items, or for
    // still items that cover a good part of the screen.
    const size_t count = selectLayerItems(list, camera, kSettleFrames, kFrontFrames);
    if (count < layerItems_.size() + kGrowItems) {
      float newArea = 0;
      size_t k = 0;
      for (const LayerItem& c : candidate_) {
        while (k < layerItems_.size() && layerItems_[k].index < c.index) ++k;
        if (k < layerItems_.size() && layerItems_[k].index == c.index) continue;
        newArea += onScreenArea(c.box, camera);
      }
      if (newArea < kLargeScreenShare * screenArea(camera)) return true;
    }
  } else if (selectLayerItems(list, camera, kSettleFrames, kFrontFrames) < kMinLayerItems) {
    return false;
  }

  if (!makeLayerTexture(camera.viewportWidth(), camera.viewportHeight())) return false;
  const bool direct = layerTarget_ && layerTarget_->begin(layer_);
  if (!direct && SDL_SetRenderTarget(renderer_, layer_) != 0) {
    dropLayer();
    layerEnabled_ = false;
    return false;
  }
  clearTo(list.clearColor);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  layerItems_ = candidate_;
  layerCopies_.clear();
  for (const LayerItem& l : layerItems_) {
    drawItem(list.items[l.index], camera);
    layerCopies_.push_back(list.items[l.index]);
    unsettled_[l.index] = 0;
  }
  if (direct) layerTarget_->end();
  else SDL_SetRenderTarget(renderer_, nullptr);
  layerFlipped_ = direct;
  layerView_ = view;
  layerValid_ = true;
  ++stats_.layerBuilds;
  return true;
}

void SdlDrawer::draw(const DrawList& list, const Camera& camera) {
  ++stats_.frames;
  // Where drawing into the layer bypasses the renderer's target switch, its texture is made at the
  // first frame of a size, before the frame's own pictures are uploaded and drawn.
  if (layerEnabled_ && layerTarget_) makeLayerTexture(camera.viewportWidth(), camera.viewportHeight());
  paintMissingTextures(list);
  changes_.clear();
  lastWhole_ = true;
  const uint64_t builds = stats_.layerBuilds;
  if (layerEnabled_ && prepareLayer(list, camera)) {
    stats_.itemsFromLayer += layerItems_.size();
    // The pixels each item over the layer can touch this frame; the layer's own items touch none.
    frameRects_.assign(list.items.size(), ScreenRect{});
    size_t next = 0;
    for (size_t i = 0; i < list.items.size(); ++i) {
      if (next < layerItems_.size() && layerItems_[next].index == i) ++next;
      else frameRects_[i] = screenRectOf(boundsOf(list.items[i], camera), camera);
    }
    // The target must show the last frame, drawn over this very layer (not drawn afresh now).
    const bool sameLayer = targetHolds_ && shownOverLayer_ && builds == stats_.layerBuilds;
    if (keepsFrames_ && sameLayer && findChanges(list, camera)) {
      lastWhole_ = false;
      drawChanges(list, camera);
    } else {
      drawOverLayer(list, camera);
    }
    shownRects_.swap(frameRects_);
    shownOverLayer_ = true;
  } else {
    clearTo(list.clearColor);
    drawItems(list, 0, list.items.size(), camera);
    shownOverLayer_ = false;
  }
  if (lastWhole_) stats_.pixelsDrawn += static_cast<uint64_t>(camera.viewportWidth()) * camera.viewportHeight();
  targetHolds_ = true;
  evictUnusedLines();
}

void SdlDrawer::drawOverLayer(const DrawList& list, const Camera& camera) {
  if (layerCopy_ && layerCopy_->copy(layer_, layerWidth_, layerHeight_)) ++stats_.layerBlits;
  else copyLayer(nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  size_t next = 0;
  for (size_t i = 0; i < list.items.size(); ++i) {
    if (next < layerItems_.size() && layerItems_[next].index == i) {
      ++next;
      continue;
    }
    drawItem(list.items[i], camera);
  }
}

void SdlDrawer::copyLayer(const ScreenRect* area) {
  if (!layerFlipped_) {
    if (!area) {
      SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
      return;
    }
    const SDL_Rect rect{area->x, area->y, area->w, area->h};
    SDL_RenderCopy(renderer_, layer_, &rect, &rect);
    return;
  }
  // Its rows run bottom up: the copy turns them over, one to one.
  const SDL_Rect to = area ? SDL_Rect{area->x, area->y, area->w, area->h} : SDL_Rect{0, 0, layerWidth_, layerHeight_};
  const SDL_Rect from{to.x, layerHeight_ - to.y - to.h, to.w, to.h};
  SDL_RenderCopyEx(renderer_, layer_, &from, &to, 0, nullptr, SDL_FLIP_VERTICAL);
}

float SdlDrawer::screenArea(const Camera& camera) {
  return static_cast<float>(camera.viewportWidth()) * static_cast<float>(camera.viewportHeight());
}

float SdlDrawer::onScreenArea(const PixelBox& box, const Camera& camera) {
  if (box.empty) return 0;
  const float w = static_cast<float>(camera.viewportWidth()), h = static_cast<float>(camera.viewportHeight());
  const float across = std::clamp(box.x1, 0.0f, w) - std::clamp(box.x0, 0.0f, w);
  const float up = std::clamp(box.y1, 0.0f, h) - std::clamp(box.y0, 0.0f, h);
  return std::max(0.0f, across) * std::max(0.0f, up);
}

ScreenRect SdlDrawer::screenRectOf(const PixelBox& box, const Camera& camera) {
  if (box.empty) return {};
  const float w = static_cast<float>(camera.viewportWidth()), h = static_cast<float>(camera.viewportHeight());
  // Whole pixels covering the box on screen, flipped to a top-left origin.
  const int x0 = static_cast<int>(std::floor(std::clamp(box.x0, 0.0f, w)));
  const int x1 = static_cast<int>(std::ceil(std::clamp(box.x1, 0.0f, w)));
  const int top = static_cast<int>(h) - static_cast<int>(std::ceil(std::clamp(box.y1, 0.0f, h)));
  const int bottom = static_cast<int>(h) - static_cast<int>(std::floor(std::clamp(box.y0, 0.0f, h)));
  if (x1 <= x0 || bottom <= top) return {};
  return {x0, top, x1 - x0, bottom - top};
}

bool SdlDrawer::findChanges(const DrawList& list, const Camera& camera) {
  // Rectangles closer than this are drawn as one: fewer, larger copies of the layer.
  constexpr int kJoinGap = 8;
  // Past this many rectangles, or this share of the screen, the whole frame is drawn instead.
  constexpr size_t kMaxRects = 24;
  constexpr double kMaxScreenShare = 0.5;

  // An item over the layer that is not the same as in its place last frame changes the pixels
  // where it was and where it is now.
  const size_t n = list.items.size(), shown = shownRects_.size();
  for (size_t i = 0; i < std::max(n, shown); ++i) {
    if (i < n && i < shown && ages_[i] > 0) continue;
    if (i < n && !isEmpty(frameRects_[i])) changes_.push_back(frameRects_[i]);
    if (i < shown && !isEmpty(shownRects_[i])) changes_.push_back(shownRects_[i]);
  }

  // The items in a rectangle are drawn whole, not clipped (a clipped scaled copy need not land on
  // the same pixels), so a rectangle grows to hold every item over the layer that reaches into
  // it, and rectangles that meet or nearly touch become one, until neither happens.
  for (bool grew = true; grew;) {
    grew = false;
    for (size_t a = 0; a < changes_.size(); ++a) {
      for (size_t b = a + 1; b < changes_.size(); ++b) {
        if (!meets(changes_[a], changes_[b], kJoinGap)) continue;
        changes_[a] = bounding(changes_[a], changes_[b]);
        changes_.erase(changes_.begin() + static_cast<std::ptrdiff_t>(b));
        b = a;  // the larger rectangle may now meet ones already passed
      }
    }
    for (ScreenRect& c : changes_) {
      for (const ScreenRect& item : frameRects_) {
        if (isEmpty(item) || !meets(item, c)) continue;
        const ScreenRect both = bounding(c, item);
        if (both == c) continue;
        c = both;
        grew = true;
      }
    }
  }

  double area = 0;
  for (const ScreenRect& r : changes_) area += static_cast<double>(r.w) * r.h;
  const double screen = static_cast<double>(camera.viewportWidth()) * camera.viewportHeight();
  if (changes_.size() <= kMaxRects && area <= kMaxScreenShare * screen) return true;
  changes_.clear();
  return false;
}

void SdlDrawer::drawChanges(const DrawList& list, const Camera& camera) {
  // Each rectangle gets its part of the layer back (one to one: the same pixels), then every item
  // over the layer inside one is drawn again in list order. The rectangles are apart and hold
  // their items whole, so no pixel outside them is touched and none is drawn over twice.
  ++stats_.partialFrames;
  for (const ScreenRect& r : changes_) {
    copyLayer(&r);
    stats_.pixelsDrawn += static_cast<uint64_t>(r.w) * static_cast<uint64_t>(r.h);
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (size_t i = 0; i < list.items.size(); ++i) {
    const ScreenRect& item = frameRects_[i];
    if (isEmpty(item)) continue;
    if (std::any_of(changes_.begin(), changes_.end(), [&](const ScreenRect& r) { return meets(item, r); }))
      drawItem(list.items[i], camera);
  }
}

size_t SdlDrawer::levelFor(const CachedTexture& cached, float screenWidth, float screenHeight) {
  // The smallest level still at least as large as the picture on screen (along its less
  // shrunk side).
  const float shrink = std::min(static_cast<float>(cached.width) / std::max(screenWidth, 1.0f),
                                static_cast<float>(cached.height) / std::max(screenHeight, 1.0f));
  size_t level = 0;
  while (level + 1 < cached.levels.size() && shrink >= static_cast<float>(2u << level)) ++level;
  return level;
}

bool SdlDrawer::prepareAhead(const DrawList& list, const Camera& camera) {
  TextureLibrary& library = TextureLibrary::global();
  const float ppu = camera.pixelsPerUnit();
  for (const DrawItem& item : list.ahead) {
    if (item.kind == DrawKind::Text) {
      // As drawText shapes it.
      if (item.text.empty() || item.textHeight <= 0) continue;
      const float pixelHeight = item.textHeight * ppu;
      if (pixelHeight < 1) continue;
      const uint64_t shaped = stats_.textRasterisations;
      lineFor(item.text, textPixelStep(pixelHeight));
      if (stats_.textRasterisations != shaped) return true;
      continue;
    }
    const TextureId id = item.texture;
    if (id == 0 || id > library.size() || item.size.x == 0 || item.size.y == 0) continue;
    const float width = std::abs(item.size.x) * ppu, height = std::abs(item.size.y) * ppu;
    const bool set = id < textures_.size() && !textures_[id].levels.empty() &&
                     textures_[id].revision == library.revision(id);
    if (set && textures_[id].levels[levelFor(textures_[id], width, height)]) continue;
    // Painting and uploading are two steps, each in a frame of its own.
    if (library.isLazy(id) && !library.hasPixels(id)) {
      library.image(id);
      return true;
    }
    bool opaque = false;
    textureFor(id, width, height, opaque);
    return true;
  }
  return false;
}

SDL_Texture* SdlDrawer::textureFor(TextureId id, float screenWidth, float screenHeight, bool& opaque) {
  TextureLibrary& library = TextureLibrary::global();
  if (id == 0 || id > library.size()) return nullptr;
  if (id >= textures_.size()) textures_.resize(id + 1);
  CachedTexture& cached = textures_[id];
  const uint32_t revision = library.revision(id);
  if (cached.levels.empty() || cached.revision != revision) {
    // Only a picture that is not uploaded yet is looked at: an uploaded lazy one has no pixels.
    const Image* image = library.image(id);
    if (!image || image->width <= 0 || image->height <= 0) return nullptr;
    for (SDL_Texture* t : cached.levels) {
      if (!t) continue;
      dropResampledCopies(t);
      SDL_DestroyTexture(t);
    }
    // Levels down to 16 pixels on the shorter side; each is made when first drawn.
    size_t count = 1;
    for (int w = image->width, h = image->height; std::min(w, h) >= 16 && count < kMaxTextureLevels; ++count) {
      w = std::max(1, w / 2);
      h = std::max(1, h / 2);
    }
    cached.levels.assign(count, nullptr);
    cached.revision = revision;
    cached.width = image->width;
    cached.height = image->height;
    cached.opaque = std::all_of(image->pixels.begin(), image->pixels.end(), [](uint32_t p) { return p >= 0xFF000000u; });
  }
  opaque = cached.opaque;
  const size_t level = levelFor(cached, screenWidth, screenHeight);
  if (!cached.levels[level]) {
    const Image* image = library.image(id);
    if (!image || image->width != cached.width || image->height != cached.height) return nullptr;
    Image halvedImage;
    const Image* source = image;
    for (size_t k = 0; k < level; ++k) {
      halvedImage = halved(*source);
      source = &halvedImage;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, source->width,
                                       source->height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    // Image pixels are 0xAARRGGBB words, which is ARGB8888 in native byte order.
    SDL_UpdateTexture(t, nullptr, source->pixels.data(), source->width * 4);
    cached.levels[level] = t;
    ++stats_.textureUploads;
    // The renderer has its copy now; a picture that can be made again needs none in memory (a
    // level drawn later makes it again).
    library.releasePixels(id);
  }
  return cached.levels[level];
}

const SdlDrawer::CachedLine* SdlDrawer::lineFor(const std::string& text, int pixelStep) {
  std::string key = text;
  key += '\x1F';
  key += std::to_string(pixelStep);
  auto it = lines_.find(key);
  if (it == lines_.end()) {
    // Lines that show nothing are cached too, so they are not shaped again every frame.
    CachedLine line;
    SdlText::Line shaped = text_.renderLine(text, pixelStep);
    ++stats_.textRasterisations;
    if (shaped.surface) {
      line.texture = SDL_CreateTextureFromSurface(renderer_, shaped.surface);
      line.width = shaped.surface->w;
      line.height = shaped.surface->h;
      line.boxTop = shaped.boxTop;
      line.boxHeight = std::max(1, shaped.pixelHeight);
      SDL_FreeSurface(shaped.surface);
      if (line.texture) {
        SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(line.texture, SDL_ScaleModeLinear);
      }
    }
    it = lines_.emplace(std::move(key), line).first;
  }
  it->second.lastUsedFrame = stats_.frames;
  return it->second.texture ? &it->second : nullptr;
}

SDL_Texture* SdlDrawer::resampledCopy(SDL_Texture* source, const ScreenRect& part, int width, int height) {
  const SDL_Rect from{part.x, part.y, part.w, part.h};
  // A picture whose size keeps changing is an animation: drawn scaled, not copied every frame.
  constexpr uint64_t kFramesBetweenCopies = 30;
  const auto found = resampled_.find({source, {from.x, from.y, from.w, from.h, width, height}});
  if (found != resampled_.end()) {
    found->second.lastUsedFrame = stats_.frames;
    return found->second.texture;
  }
  uint64_t& last = lastResampled_[{source, {from.x, from.y, from.w, from.h}}];
  if (last != 0 && stats_.frames - last < kFramesBetweenCopies) return nullptr;
  last = stats_.frames;
  SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!copy) return nullptr;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  Uint8 red, green, blue, alpha;
  SDL_BlendMode blend;
  SDL_GetTextureColorMod(source, &red, &green, &blue);
  SDL_GetTextureAlphaMod(source, &alpha);
  SDL_GetTextureBlendMode(source, &blend);
  bool made = SDL_SetRenderTarget(renderer_, copy) == 0;
  if (made) {
    // The picture's own pixels, alpha included; the draw applies the tint and the blending.
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    const SDL_Rect whole{0, 0, width, height};
    made = SDL_RenderCopy(renderer_, source, &from, &whole) == 0;
    SDL_SetTextureColorMod(source, red, green, blue);
    SDL_SetTextureAlphaMod(source, alpha);
    SDL_SetTextureBlendMode(source, blend);
  }
  SDL_SetRenderTarget(renderer_, target);
  if (!made) {
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  SDL_SetTextureScaleMode(copy, SDL_ScaleModeNearest);
  resampled_[{source, {from.x, from.y, from.w, from.h, width, height}}] = {copy, stats_.frames};
  ++stats_.resampledCopies;
  return copy;
}

void SdlDrawer::dropResampledCopies(SDL_Texture* source) {
  std::erase_if(lastResampled_, [source](const auto& entry) { return !source || entry.first.first == source; });
  for (auto it = resampled_.begin(); it != resampled_.end();) {
    if (source && it->first.first != source) {
      ++it;
      continue;
    }
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    it = resampled_.erase(it);
  }
}

void SdlDrawer::evictUnusedLines() {
  if (stats_.frames % 60 != 0) return;
  for (auto it = resampled_.begin(); it != resampled_.end();) {
    if (stats_.frames - it->second.lastUsedFrame > kLineKeepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = resampled_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(lastResampled_, [this](const auto& entry) { return stats_.frames - entry.second > kLineKeepFrames; });
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (stats_.frames - it->second.lastUsedFrame > kLineKeepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = lines_.erase(it);
    } else {
      ++it;
    }
  }
}

void SdlDrawer::drawQuad(const DrawItem& item, const Camera& camera) {
  const float fill = std::clamp(item.fillAmount, 0.0f, 1.0f);
  if (fill <= 0 || item.color.a <= 0 || item.size.x == 0 || item.size.y == 0) return;
  const float ppu = camera.pixelsPerUnit();
  bool opaque = false;
  SDL_Texture* texture =
      item.texture ? textureFor(item.texture, std::abs(item.size.x) * ppu, std::abs(item.size.y) * ppu, opaque)
                   : nullptr;
  // Local frame: x from the texture's left edge, y up; a negative size mirrors both.
  const float x0 = -0.5f * item.size.x, x1 = (fill - 0.5f) * item.size.x;
  const float y0 = -0.5f * item.size.y, y1 = 0.5f * item.size.y;
  drawRect(texture, item.center, item.rotationRad, x0, x1, y0, y1, 0, fill, 0, 1, item.color, opaque, camera, false,
           resamples_);
}

void SdlDrawer::drawText(const DrawItem& item, const Camera& camera) {
  if (item.text.empty() || item.color.a <= 0 || item.textHeight <= 0) return;
  const float pixelHeight = item.textHeight * camera.pixelsPerUnit();
  if (pixelHeight < 1) return;
  const CachedLine* line = lineFor(item.text, textPixelStep(pixelHeight));
  if (!line) return;
  // World units per pixel of the shaped line: its box maps onto textHeight.
  const float unit = item.textHeight / static_cast<float>(line->boxHeight);
  const float width = static_cast<float>(line->width) * unit;
  const float top = (static_cast<float>(line->boxHeight) * 0.5f + static_cast<float>(line->boxTop)) * unit;
  const float bottom = top - static_cast<float>(line->height) * unit;
  float left = -0.5f * width;
  if (item.align == TextAlign::Left) left = 0;
  else if (item.align == TextAlign::Right) left = -width;
  drawRect(line->texture, item.center, item.rotationRad, left, left + width, bottom, top, 0, 1, 0, 1, item.color,
           false, camera, item.rotationRad == 0);
}

void SdlDrawer::drawRect(SDL_Texture* texture, Vec2 center, float rotationRad, float x0, float x1, float y0, float y1,
                         float u0, float u1, float v0, float v1, Color color, bool opaque,
                         const Camera& camera, bool snapToPixels, bool resample) {
  const float cosR = std::cos(rotationRad), sinR = std::sin(rotationRad);
  const float screenHeight = static_cast<float>(camera.viewportHeight());
  // Corners bottom-left, bottom-right, top-right, top-left; v0 is the texture's top row.
  const float lx[4] = {x0, x1, x1, x0}, ly[4] = {y0, y0, y1, y1};
  const float tu[4] = {u0, u1, u1, u0}, tv[4] = {v1, v1, v0, v0};
  const SDL_Color tint{toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
  SDL_Vertex vertices[4];
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  for (int i = 0; i < 4; ++i) {
    const Vec3 world{center.x + lx[i] * cosR - ly[i] * sinR, center.y + lx[i] * sinR + ly[i] * cosR, 0};
    const Vec2 p = camera.worldToScreen(world);
    vertices[i].position = SDL_FPoint{p.x, screenHeight - p.y};
    vertices[i].color = tint;
    vertices[i].tex_coord = SDL_FPoint{tu[i], tv[i]};
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  if (maxX < 0 || maxY < 0 || minX > static_cast<float>(camera.viewportWidth()) || minY > screenHeight) return;
  if (rotationRad == 0) {
    // Upright: a plain copy. SDL's software renderer blits it (many times faster than its
    // triangle filler, and filtered); accelerated renderers draw it as one quad either way.
    const SDL_FPoint a = vertices[0].position, b = vertices[2].position;  // bottom-left, top-right
    SDL_FRect target{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    if (snapToPixels) {
      // Unturned text lands on whole pixels so its glyphs stay crisp.
      target.x = std::round(target.x);
      target.y = std::round(target.y);
    }
    if (!texture) {
      // An opaque fill needs no blending (the software renderer would blend every pixel).
      SDL_SetRenderDrawBlendMode(renderer_, tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, tint.r, tint.g, tint.b, tint.a);
      SDL_RenderFillRectF(renderer_, &target);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    } else {
      int w = 0, h = 0;
      SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
      SDL_Rect source{static_cast<int>(std::lround(u0 * static_cast<float>(w))),
                      static_cast<int>(std::lround(v0 * static_cast<float>(h))),
                      std::max(1, static_cast<int>(std::lround((u1 - u0) * static_cast<float>(w)))),
                      std::max(1, static_cast<int>(std::lround((v1 - v0) * static_cast<float>(h))))};
      // Mirrored when the texture's left edge is on the right, or its top row at the bottom.
      const int flip = (b.x < a.x ? SDL_FLIP_HORIZONTAL : 0) | (b.y > a.y ? SDL_FLIP_VERTICAL : 0);
      // The software renderer copies to whole pixels, truncating the place and the size: a copy
      // resampled to that size lands on the very pixels the scaled draw would cover.
      const int width = static_cast<int>(target.w), height = static_cast<int>(target.h);
      if (resample && flip == 0 && width * height >= kMinResampledPixels && (width != source.w || height != source.h)) {
        if (SDL_Texture* copy = resampledCopy(texture, {source.x, source.y, source.w, source.h}, width, height)) {
          texture = copy;
          source = SDL_Rect{0, 0, width, height};
          target.w = static_cast<float>(width);
          target.h = static_cast<float>(height);
        }
      }
      SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
      SDL_SetTextureAlphaMod(texture, tint.a);
      SDL_SetTextureBlendMode(texture, opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_RenderCopyExF(renderer_, texture, &source, &target, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
  } else {
    // Turned quads go as a fan of four triangles about the centre, tinted by vertex colour. SDL's
    // software renderer takes two triangles that form an upright rectangle for a plain copy and
    // loses a quarter turn of the texture (a quad turned by 90° came out mirrored); a fan never
    // looks like one.
    if (texture) {
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);  // edges of a turned quad blend
    }
    SDL_Vertex fan[5];
    std::copy(vertices, vertices + 4, fan);
    fan[4].position = SDL_FPoint{(vertices[0].position.x + vertices[2].position.x) * 0.5f,
                                 (vertices[0].position.y + vertices[2].position.y) * 0.5f};
    fan[4].color = tint;
    fan[4].tex_coord = SDL_FPoint{(u0 + u1) * 0.5f, (v0 + v1) * 0.5f};
    static const int kFan[12] = {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0};
    SDL_RenderGeometry(renderer_, texture, fan, 5, kFan, 12);
  }
  ++stats_.itemsDrawn;
}

}  // namespace engine
