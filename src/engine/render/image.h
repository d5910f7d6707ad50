// Image: an RGBA picture made in code at start-up (the game ships no image files), and the
// TextureLibrary that names them. Drawing backends upload an image once and cache it by id.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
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

class PaintingSteps;

// All textures of the process, by id and by name. Ids are stable for the whole run.
//
// A picture is either added with its pixels, or registered with the maker that paints it
// (`addLazy`): then it is painted the first time its pixels are asked for, read from the asset
// cache (AssetCache::global()) when that holds it, and its pixels can be let go once a drawing
// backend has its own copy (`releasePixels`): they are made again if asked for later. Start-up
// so paints only what is drawn. Used from the main thread; only the makers run on others (when
// pictures are painted together, or ahead of need).
class TextureLibrary {
 public:
  // Adds or replaces the image under `name`; returns its id.
  TextureId add(std::string_view name, Image image);
  // Registers `name` to be painted by `make` when first needed and returns its id; a name the
  // library already has keeps its entry (and id). `make` must be self-contained: it may run on
  // another thread, and again after `releasePixels`.
  TextureId addLazy(std::string_view name, std::function<Image()> make);
  // Registers `name` as addLazy does, painted by the steps `steps` gives (a long picture): in one
  // go wherever a picture is painted whole (its bands of rows on all cores), or a step at a time
  // by paintSteps. `steps` must be self-contained as a maker is.
  TextureId addLazyInSteps(std::string_view name, std::function<PaintingSteps()> steps);
  TextureId find(std::string_view name) const;  // 0 if unknown
  // The name `id` was registered under; empty if unknown.
  std::string_view name(TextureId id) const;
  // The pixels (a lazy picture is painted now); null if unknown. Valid until the entry is
  // replaced or released.
  const Image* image(TextureId id) const;
  // Paints the lazy pictures among `ids` that have no pixels yet, spread over the machine's
  // cores; the caller waits for all of them.
  void paintMissing(std::span<const TextureId> ids) const;
  // Starts painting the lazy pictures among `ids` that have no pixels yet, in that order, on
  // background threads at a lowered priority: a screen can so have the next screen's pictures
  // ready before that screen opens. A picture painted ahead joins the library on the main thread
  // at the next adoptPaintedAhead, image or paintMissing; one still being painted when it is
  // needed is waited for, never painted twice. An id already waiting, being painted or waiting to
  // be taken in is not queued again (one taken in and let go since would be painted again).
  // Without threads (the browser), and unless setPaintsAhead(true) was called (a process that
  // draws: the game's window), it does nothing: the pictures are painted when first drawn. So
  // headless runs and tests start no threads (a test process that forks must hold no lock).
  void paintAhead(std::span<const TextureId> ids);
  // A window draws (the game's window). `onThreads` false (a test) paints as the browser does.
  void setPaintsAhead(bool paints, bool onThreads = kPaintsAheadHere) {
    windowDraws_ = paints;
    paintsAhead_ = paints && onThreads && kPaintsAheadHere;
  }
  bool paintsAhead() const { return paintsAhead_; }
  // A window draws but nothing is painted ahead on threads (the browser): a screen may paint the
  // next screen's pictures itself, a few milliseconds of a frame at a time (`paintSteps`).
  bool paintsAheadInFrames() const { return windowDraws_ && !paintsAhead_; }
  // Paints the lazy pictures among `ids` that have no pixels yet, in that order, on the calling
  // thread, a step at a time (a read from the asset cache, a picture made by a plain maker, or one
  // step of a picture in steps), until `enough()`, asked after each step, says stop; a picture
  // made by a plain maker (a step of its own length) only as the call's first step. So a page
  // without threads paints the next screen's pictures a few milliseconds a frame. A picture
  // finished joins the library and the asset cache as `image` paints it, with the same pixels;
  // one asked for (`image`, `paintMissing`) while part painted is finished there. Returns whether
  // any of `ids` is still without pixels.
  bool paintSteps(std::span<const TextureId> ids, const std::function<bool()>& enough) const;
  // Takes in the pictures painted ahead so far (main thread); how many joined.
  size_t adoptPaintedAhead() const;
  // Whether pictures asked for ahead are still waiting or being painted.
  bool paintingAhead() const;
  // Waits until every picture asked for ahead is painted, and takes them in.
  void finishPaintingAhead() const;
  // Whether the pixels are in memory now.
  bool hasPixels(TextureId id) const;
  // Whether the picture can be painted again (registered by `addLazy`).
  bool isLazy(TextureId id) const;
  // Frees the pixels of a lazy picture; pictures added with pixels keep theirs.
  void releasePixels(TextureId id);
  // Bumped whenever an image is replaced, so backends can refresh their copies.
  uint32_t revision(TextureId id) const;
  size_t size() const { return entries_.size(); }
  // Pictures made by lazy makers or read from the cache so far, and the bytes of pixels held now.
  uint64_t paintCount() const { return paints_; }
  size_t pixelBytes() const;
  // Bumped by every add or replacement: a frame showing the same items looks the same as long as
  // this has not moved.
  uint64_t generation() const { return generation_; }

  static TextureLibrary& global();

  TextureLibrary();
  ~TextureLibrary();
  TextureLibrary(const TextureLibrary&) = delete;
  TextureLibrary& operator=(const TextureLibrary&) = delete;

 private:
  struct Ahead;
  // Waits for `id` if it is being painted ahead, and takes in what is ready.
  void awaitAhead(TextureId id) const;
  struct Entry {
    std::string name;
    Image image;
    uint32_t revision = 0;
    std::function<Image()> make;  // empty for pictures added with pixels
    bool painted = true;
    std::function<PaintingSteps()> steps;    // the same picture in steps (a long one), or empty
    std::shared_ptr<PaintingSteps> partial;  // painted in part by paintSteps
  };
  // `image` becomes the entry's pixels (a painting in part is dropped).
  void takeIn(Entry& e, Image image) const;
  // Paints the rest of a picture painted in part and keeps it in the asset cache.
  void finishPartial(Entry& e) const;
  // Painting on demand fills entries from const look-ups.
  mutable std::vector<Entry> entries_;
  mutable uint64_t paints_ = 0;
  uint64_t generation_ = 0;
  std::unique_ptr<Ahead> ahead_;  // the painting ahead: its queue, threads and results
  bool paintsAhead_ = false;
  bool windowDraws_ = false;
  static const bool kPaintsAheadHere;  // the build has threads
};

}  // namespace engine
