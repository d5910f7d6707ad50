// AssetCache: pictures and sounds made in code, kept on disk between runs so that start-up reads
// them instead of painting and synthesising them again.
//
// One file per entry in the cache folder (the platform's per-user cache folder). Each file holds
// the entry's name, the cache's version tag, the payload's shape and a checksum of the payload;
// an entry whose file is missing, of another version, cut short or damaged reads as a miss, and
// the caller makes the asset again and stores it over the bad file. Files are written to a
// temporary name and renamed, so a reader (another process, another thread) never sees half a
// file. Nothing is ever fatal: a cache that cannot be read or written only makes start-up slower.
//
// The version tag must change whenever what the makers produce changes (the art's version).
// A closed cache (the default, and what tests use) misses every load and stores nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/image.h"

namespace engine {

class AssetCache {
 public:
  // Uses `folder` (made if missing) for entries of `versionTag`. False (and logged) if the folder
  // cannot be made; the cache then stays closed.
  bool open(const std::string& folder, std::string versionTag);
  void close();
  bool isOpen() const { return !folder_.empty(); }
  const std::string& folder() const { return folder_; }

  // True and `out` filled if a sound entry `name` of this version is there and intact.
  bool loadSamples(std::string_view name, std::vector<float>& out) const;
  void storeSamples(std::string_view name, const std::vector<float>& samples) const;
  // The same for pictures.
  bool loadImage(std::string_view name, Image& out) const;
  void storeImage(std::string_view name, const Image& image) const;

  // While held, stores are kept in memory (a later store of the same entry replaces the held
  // one) and go to disk only through writeHeld; loads find held entries as if written. A page
  // with one thread can so show its first frame before it writes the pictures painted for it.
  // Ending the hold writes nothing: what is held waits for writeHeld. Closing drops it.
  void holdStores(bool hold);
  bool holdsStores() const;
  // Writes up to `count` held entries, the oldest first; how many are still held after.
  size_t writeHeld(size_t count = std::numeric_limits<size_t>::max());
  size_t heldCount() const;

  // The file that holds entry `name` (for tests that damage it).
  std::string pathFor(std::string_view name) const;

  // The process's cache, closed until the program opens it. Safe to read from several threads
  // once opened; open and close it only while nothing else uses it.
  static AssetCache& global();

 private:
  bool load(std::string_view name, uint32_t kind, uint32_t& a, uint32_t& b, std::vector<uint8_t>& payload) const;
  void store(std::string_view name, uint32_t kind, uint32_t a, uint32_t b, const void* data, size_t bytes) const;

  void write(std::string_view name, uint32_t kind, uint32_t a, uint32_t b, const void* data, size_t bytes) const;

  struct Held {
    std::string name;
    uint32_t kind, a, b;
    std::vector<uint8_t> payload;
  };
  std::string folder_;
  std::string version_;
  mutable std::mutex heldMutex_;  // stores come from painting threads too
  mutable std::deque<Held> held_;
  bool holding_ = false;
};

}  // namespace engine
