#include "engine/render/image.h"

#include <algorithm>
#include <atomic>

#include "engine/core/asset_cache.h"
#include "engine/core/background.h"

namespace engine {

namespace {
// A lazy picture's pixels: from the cache when it holds them, else painted and stored there.
Image makeCached(const std::string& name, const std::function<Image()>& make) {
  const AssetCache& cache = AssetCache::global();
  Image image;
  if (cache.loadImage(name, image)) return image;
  image = make();
  cache.storeImage(name, image);
  return image;
}
}  // namespace

TextureId TextureLibrary::add(std::string_view name, Image image) {
  ++generation_;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name) {
      entries_[i].image = std::move(image);
      entries_[i].make = nullptr;
      entries_[i].painted = true;
      ++entries_[i].revision;
      return static_cast<TextureId>(i + 1);
    }
  }
  entries_.push_back(Entry{std::string(name), std::move(image), 0, nullptr, true});
  return static_cast<TextureId>(entries_.size());
}

TextureId TextureLibrary::addLazy(std::string_view name, std::function<Image()> make) {
  if (const TextureId id = find(name)) return id;
  ++generation_;
  entries_.push_back(Entry{std::string(name), Image{}, 0, std::move(make), false});
  return static_cast<TextureId>(entries_.size());
}

TextureId TextureLibrary::find(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<TextureId>(i + 1);
  return 0;
}

const Image* TextureLibrary::image(TextureId id) const {
  if (id == 0 || id > entries_.size()) return nullptr;
  Entry& e = entries_[id - 1];
  if (!e.painted) {
    e.image = makeCached(e.name, e.make);
    e.painted = true;
    ++paints_;
  }
  return &e.image;
}

void TextureLibrary::paintMissing(std::span<const TextureId> ids) const {
  std::vector<Entry*> missing;
  for (TextureId id : ids) {
    if (id == 0 || id > entries_.size()) continue;
    Entry* e = &entries_[id - 1];
    if (!e->painted && std::find(missing.begin(), missing.end(), e) == missing.end()) missing.push_back(e);
  }
  if (missing.empty()) return;
  // Each picture is independent: workers take the next unpainted one until none is left.
  std::vector<Image> painted(missing.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k = next++; k < missing.size(); k = next++) painted[k] = makeCached(missing[k]->name, missing[k]->make);
  };
  runOnWorkers(static_cast<unsigned>(std::min<size_t>(missing.size(), hardwareWorkers())), [&](unsigned) { work(); });
  for (size_t k = 0; k < missing.size(); ++k) {
    missing[k]->image = std::move(painted[k]);
    missing[k]->painted = true;
    ++paints_;
  }
}

bool TextureLibrary::hasPixels(TextureId id) const {
  return id != 0 && id <= entries_.size() && entries_[id - 1].painted;
}

bool TextureLibrary::isLazy(TextureId id) const {
  return id != 0 && id <= entries_.size() && static_cast<bool>(entries_[id - 1].make);
}

void TextureLibrary::releasePixels(TextureId id) {
  if (!isLazy(id)) return;
  Entry& e = entries_[id - 1];
  e.image = Image{};
  e.painted = false;
}

uint32_t TextureLibrary::revision(TextureId id) const {
  if (id == 0 || id > entries_.size()) return 0;
  return entries_[id - 1].revision;
}

size_t TextureLibrary::pixelBytes() const {
  size_t bytes = 0;
  for (const Entry& e : entries_) bytes += e.image.pixels.size() * sizeof(uint32_t);
  return bytes;
}

TextureLibrary& TextureLibrary::global() {
  static TextureLibrary library;
  return library;
}

}  // namespace engine
