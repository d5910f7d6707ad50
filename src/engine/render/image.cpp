#include "engine/render/image.h"

namespace engine {

TextureId TextureLibrary::add(std::string_view name, Image image) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name) {
      entries_[i].image = std::move(image);
      ++entries_[i].revision;
      return static_cast<TextureId>(i + 1);
    }
  }
  entries_.push_back(Entry{std::string(name), std::move(image), 0});
  return static_cast<TextureId>(entries_.size());
}

TextureId TextureLibrary::find(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<TextureId>(i + 1);
  return 0;
}

const Image* TextureLibrary::image(TextureId id) const {
  if (id == 0 || id > entries_.size()) return nullptr;
  return &entries_[id - 1].image;
}

uint32_t TextureLibrary::revision(TextureId id) const {
  if (id == 0 || id > entries_.size()) return 0;
  return entries_[id - 1].revision;
}

TextureLibrary& TextureLibrary::global() {
  static TextureLibrary library;
  return library;
}

}  // namespace engine
