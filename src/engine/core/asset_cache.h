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

  // The file that holds entry `name` (for tests that damage it).
  std::string pathFor(std::string_view name) const;

  // The process's cache, closed until the program opens it. Safe to read from several threads
  // once opened; open and close it only while nothing else uses it.
  static AssetCache& global();

 private:
  bool load(std::string_view name, uint32_t kind, uint32_t& a, uint32_t& b, std::vector<uint8_t>& payload) const;
  void store(std::string_view name, uint32_t kind, uint32_t a, uint32_t b, const void* data, size_t bytes) const;

  std::string folder_;
  std::string version_;
};

}  // namespace engine
