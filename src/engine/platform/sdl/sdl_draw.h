// SdlDrawer: draws a DrawList through an SDL_Renderer (a window's or a software canvas's).
//
// Items are drawn in list order (the list comes sorted back to front) after clearing to the
// list's clear colour; nothing is presented here. World points go through the camera to pixels
// (bottom-left origin) and are flipped to SDL's top-left origin.
//  - A quad is `size` world units, centred on `center`, turned counter-clockwise by rotationRad
//    (clockwise on the screen after the flip); texture row 0 is the quad's top edge; a negative
//    size mirrors it. Turned quads are triangles (SDL_RenderGeometry), upright ones plain copies
//    (SDL_RenderCopyExF: the software renderer blits those far faster, and filtered).
//  - `fillAmount` (0..1) keeps the part from the texture's left edge, in geometry and texture
//    coordinates alike.
//  - `color` tints the texture (or is the colour of an untextured quad), alpha included. A
//    texture id the library does not know draws as plain colour, so a missing picture shows.
// Text items are shaped by SdlText at their on-screen pixel height (so they are sharp), in white,
// and tinted like quads. The line's box is `textHeight` world units tall and centred vertically
// on `center`; horizontally `center` is the box's centre, left edge or right edge by `align`.
// Text items ignore `size` and `fillAmount`; they turn like quads, about their anchor.
//
// Textures are uploaded once per texture id and revision (TextureLibrary::global()), with halved
// levels for drawing them small; the pictures a frame shows for the first time are painted
// together on all cores first, and a lazy picture's pixels are let go once uploaded. A shaped line is cached by (text, pixel-size step) — colour is
// applied when drawing, so a label changing colour is not shaped again — and freed after about
// 300 frames unused. A frame in which nothing changed uploads and rasterises nothing.
//
// Resampled once (SDL's software renderer only, which scales a picture on every draw at about
// the cost of ten plain copies): a large picture drawn upright and unmirrored at another size
// than its level's is resampled once to that size (with the renderer's own filter) and from then
// on drawn as a plain copy — the backdrop, the board, its
// shadow and the panels of every frame drawn whole or into the layer. A picture whose size keeps
// changing (an animation) gets at most one new copy in 30 frames and is otherwise drawn scaled.
// Freed like lines.
//
// The cached layer: the items that stayed the same over the last frames (the back of the picture
// — backdrop, board, panels — and the still labels and buttons in front of it) are drawn once
// into a texture of the output's size, and later frames copy that texture and draw only the other
// items over it. An item joins the layer only where it covers nothing drawn over the layer before
// it in the list, so the picture is the same pixel for pixel; the layer is drawn afresh whenever
// one of its items changes or is covered by such an item, or the camera, the output size, the
// clear colour or the library changes. With SDL's OpenGL renderer the layer goes onto the window
// as one framebuffer blit (GlLayerCopy), elsewhere as a plain copy. With SDL's OpenGL ES 2
// renderer (the browser) it is drawn into through GlesLayerTarget, without the renderer's
// synchronous check at each switch of target.
//
// Changed rectangles: on a target that keeps what was drawn into it from one frame to the next
// (setTargetKeepsFrames), a frame over the same layer as the frame before draws only where items
// over the layer changed: each rectangle gets its part of the layer back, then every item over
// the layer that reaches into one is drawn again, whole and in list order (a rectangle grows until
// it holds each such item whole, so nothing is clipped) — the same pixels as drawing the whole
// frame. Where little stays the same, the whole frame is drawn. lastFrameWhole() and
// lastChanges() tell the caller what to put on screen.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/camera.h"
#include "engine/platform/sdl/sdl_text.h"
#include "engine/render/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class GlLayerCopy;
class GlesLayerTarget;

// What drawing cost so far; counters only grow (compare two readings).
struct DrawStats {
  uint64_t frames = 0;
  uint64_t itemsDrawn = 0;          // items sent to the renderer (off-screen ones are skipped)
  uint64_t textureUploads = 0;      // library images copied to the renderer
  uint64_t textRasterisations = 0;  // lines shaped and rasterised
  uint64_t layerBuilds = 0;         // times the cached layer was drawn afresh
  uint64_t itemsFromLayer = 0;      // items shown from the cached layer instead of drawn
  uint64_t layerBlits = 0;          // frames whose layer was copied as one framebuffer blit (OpenGL)
  uint64_t partialFrames = 0;       // frames drawn as changed rectangles only
  uint64_t pixelsDrawn = 0;         // output pixels drawn: all of a whole frame, a partial one's rectangles
  uint64_t resampledCopies = 0;     // pictures resampled once to their size on screen
};

// A rectangle of output pixels, SDL's way: origin at the top-left, y down.
struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ScreenRect&) const = default;
};

class SdlDrawer {
 public:
  // `renderer` is borrowed and must outlive the drawer.
  explicit SdlDrawer(SDL_Renderer* renderer);
  ~SdlDrawer();
  SdlDrawer(const SdlDrawer&) = delete;
  SdlDrawer& operator=(const SdlDrawer&) = delete;

  // Clears and draws `list` as seen by `camera`, whose viewport must already match the
  // renderer's output size.
  void draw(const DrawList& list, const Camera& camera);

  // Does one step towards the first item of `list.ahead` that is not ready to be drawn: paints its
  // picture, or uploads the picture at the level its size on screen takes, or shapes its line.
  // Items already ready are only marked in use (a line named ahead is never freed). True when a
  // step was done; false when every item named ahead is ready. Draws nothing.
  bool prepareAhead(const DrawList& list, const Camera& camera);

  const DrawStats& stats() const { return stats_; }
  // Releases every cached texture and line and the layer (they are made again when next drawn).
  void dropCaches();
  // The cached layer is on by default; off, every item is drawn every frame.
  void setLayerEnabled(bool enabled);
  bool layerEnabled() const { return layerEnabled_; }
  // Resampling large pictures once is on by default with SDL's software renderer (and never
  // elsewhere); off, they are scaled on every draw.
  void setResamplingEnabled(bool enabled);
  // Whether the target keeps each frame's pixels until the next is drawn (a canvas's own surface;
  // a window that shows a frame by copying it instead of swapping buffers). Off by default: every
  // frame is drawn whole.
  void setTargetKeepsFrames(bool keeps);
  // The target no longer holds the last frame (uncovered, resized, reset): the next is drawn whole.
  void forgetTarget() { targetHolds_ = false; }
  // What the last draw changed: the whole output, or only lastChanges() (none when nothing did).
  bool lastFrameWhole() const { return lastWhole_; }
  const std::vector<ScreenRect>& lastChanges() const { return changes_; }
  // Lines shaped per pixel-size step: on-screen sizes that round to the same step share a line.
  static int textPixelStep(float pixelHeight);

 private:
  // A library image and its halvings (box-filtered), so a picture drawn much smaller than it was
  // painted is sampled from a level near its on-screen size instead of shimmering.
  struct CachedTexture {
    std::vector<SDL_Texture*> levels;
    uint32_t revision = 0;
    int width = 0, height = 0;
    bool opaque = false;  // every pixel opaque: drawn without blending when untinted
  };
  struct CachedLine {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    int boxTop = 0, boxHeight = 0;
    uint64_t lastUsedFrame = 0;
  };

  // The level of `cached` (set up) to draw it `screenWidth` × `screenHeight` pixels large.
  static size_t levelFor(const CachedTexture& cached, float screenWidth, float screenHeight);
  // The level of texture `id` to draw it `screenWidth` × `screenHeight` pixels large; `opaque`
  // tells whether the picture has no transparent pixel.
  SDL_Texture* textureFor(TextureId id, float screenWidth, float screenHeight, bool& opaque);
  const CachedLine* lineFor(const std::string& text, int pixelStep);
  void clearTo(Color color);
  void drawItems(const DrawList& list, size_t from, size_t to, const Camera& camera);
  void drawQuad(const DrawItem& item, const Camera& camera);
  void drawText(const DrawItem& item, const Camera& camera);
  // A rectangle in the item's frame (world units about `center`, before rotation), with texture
  // coordinates, turned by `rotationRad` and sent as two triangles.
  // `resample`: a large upright picture may be drawn from its copy resampled once.
  void drawRect(SDL_Texture* texture, Vec2 center, float rotationRad, float x0, float x1, float y0, float y1,
                float u0, float u1, float v0, float v1, Color color, bool opaque, const Camera& camera,
                bool snapToPixels, bool resample = false);
  void evictUnusedLines();
  // The picture `source` (its `part`) resampled to `width` × `height` pixels; null where the
  // picture had another copy made too recently, or none can be made.
  SDL_Texture* resampledCopy(SDL_Texture* source, const ScreenRect& from, int width, int height);
  // Frees the resampled copies of `source` (about to be destroyed), or all of them.
  void dropResampledCopies(SDL_Texture* source);
  void paintMissingTextures(const DrawList& list);
  // The cached layer. prepareLayer: true when the layer is used this frame (drawn afresh first
  // when its items changed and have settled again); the items not in it are drawn over it.
  struct PixelBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels
    bool empty = true;                     // draws nothing
  };
  struct LayerItem {
    size_t index;  // in the list
    PixelBox box;
  };
  // The screen pixels an item can touch.
  PixelBox boundsOf(const DrawItem& item, const Camera& camera);
  static bool overlap(const PixelBox& a, const PixelBox& b) {
    return !a.empty && !b.empty && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
  }
  struct View;
  size_t selectLayerItems(const DrawList& list, const Camera& camera, int backFrames, int frontFrames);
  bool layerStillHolds(const DrawList& list, const Camera& camera, const View& view);
  bool prepareLayer(const DrawList& list, const Camera& camera);
  void drawItem(const DrawItem& item, const Camera& camera);
  void dropLayer();
  // The layer's texture at the output's size `w` × `h`, made (and attached to layerTarget_) if
  // it is missing or of another size. False where no target texture can be made.
  bool makeLayerTexture(int w, int h);
  // Copies the layer's pixels `area` (the output's, from the top-left) to the same place.
  void copyLayer(const ScreenRect* area);
  // The frame over the layer: whole, or (findChanges, then drawChanges) only the rectangles where
  // the items over it differ from the last frame's. findChanges is false where drawing the whole
  // frame is the better choice.
  void drawOverLayer(const DrawList& list, const Camera& camera);
  bool findChanges(const DrawList& list, const Camera& camera);
  void drawChanges(const DrawList& list, const Camera& camera);
  // The whole on-screen pixels of a box (empty when none are on screen); its on-screen area and
  // the screen's, in pixels.
  static ScreenRect screenRectOf(const PixelBox& box, const Camera& camera);
  static float onScreenArea(const PixelBox& box, const Camera& camera);
  static float screenArea(const Camera& camera);

  SDL_Renderer* renderer_;
  SdlText text_;
  std::vector<CachedTexture> textures_;  // by texture id
  std::unordered_map<std::string, CachedLine> lines_;
  std::vector<TextureId> missing_;  // reused by paintMissingTextures
  // Resampled copies by source texture, source part and size (x, y, w, h, width, height).
  struct Resampled {
    SDL_Texture* texture = nullptr;
    uint64_t lastUsedFrame = 0;
  };
  using ResampledKey = std::pair<SDL_Texture*, std::array<int, 6>>;
  std::map<ResampledKey, Resampled> resampled_;
  std::map<std::pair<SDL_Texture*, std::array<int, 4>>, uint64_t> lastResampled_;  // frame of a part's last new copy
  bool softwareRenderer_ = false;
  bool resamples_ = false;  // on, with the software renderer

  // The view of a frame: what must match for its items to look the same.
  struct View {
    Camera camera;
    Color clear;
    uint64_t generation = 0;
    bool operator==(const View&) const = default;
  };
  bool layerEnabled_ = true;
  std::unique_ptr<GlLayerCopy> layerCopy_;  // null but for the OpenGL renderer
  std::unique_ptr<GlesLayerTarget> layerTarget_;  // null but for the OpenGL ES 2 renderer
  bool layerFlipped_ = false;  // the layer was drawn through layerTarget_: its rows run bottom up
  SDL_Texture* layer_ = nullptr;
  int layerWidth_ = 0, layerHeight_ = 0;
  bool layerValid_ = false;
  View layerView_;
  std::vector<LayerItem> layerItems_;  // the items the layer shows, in list order ...
  std::vector<DrawItem> layerCopies_;  // ... as they were when it was drawn
  std::vector<LayerItem> candidate_;   // reused by selectLayerItems
  std::vector<PixelBox> overBoxes_;    // items drawn over the layer so far
  View previousView_;
  std::vector<DrawItem> previous_;    // the last frame's items
  std::vector<int> ages_;             // frames each item has stayed the same in its place
  std::vector<uint8_t> unsettled_;    // 1: the item changed while in the layer; it waits longer to rejoin
  bool keepsFrames_ = false;
  bool targetHolds_ = false;           // the target shows the last frame drawn
  bool shownOverLayer_ = false;        // ... and it was drawn over the current layer
  std::vector<ScreenRect> shownRects_;  // the pixels of the last frame's items over the layer, by index
  std::vector<ScreenRect> frameRects_;  // this frame's, likewise (empty for the layer's own items)
  std::vector<ScreenRect> changes_;
  bool lastWhole_ = true;
  DrawStats stats_;
};

}  // namespace engine
