/*
 * Keeps sample lists and pictures as checksummed files, one per name, and hands them back only
 * when the checks pass. loadSamples and loadImage test the shape of what load finds, first among
 * the held entries and then on disk. storeSamples and storeImage go through store, which queues
 * the entry during a hold and otherwise passes it to write. heldMutex_ guards the queue and the
 * hold flag, but not the folder and version.
 */
#include "engine/core/asset_cache.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "engine/core/files_written.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr char kMagic[8] = {'C', 'R', 'M', 'A', 'S', 'S', 'T', '1'};
constexpr uint32_t kKindSamples = 1;
constexpr uint32_t kKindImage = 2;
// No entry of the game comes near this; a larger size in a header is damage.
constexpr uint64_t kMaxPayload = 256ull << 20;

// Follows FNV-1a's xor-then-multiply pattern, but over whole words. The result goes into headers
// and file names, so changing the arithmetic turns existing entries into misses.
uint64_t fnv1a(const uint8_t* data, size_t size) {
  uint64_t h = 1469598103934665603ull;
  // Eight bytes a step keeps the check of a large picture to about a millisecond.
  size_t i = 0;
  // A 20-byte input takes two steps here and leaves four bytes to the loop below.
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    h = (h ^ word) * 1099511628211ull;
    // Multiplying carries bits only upwards; this shift brings high ones down. Without it the
    // upper half of each word would never reach the low 32 bits, the part pathFor uses.
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
  return h;
}

// Goes to and from disk as raw bytes, so field order and widths are the file format: change them
// together with kMagic, or old files would be misread.
struct Header {
  char magic[8];
  uint32_t kind;
  uint32_t a, b;  // samples: count, 0; image: width, height
  uint32_t nameBytes, versionBytes;
  uint64_t payloadBytes;
  uint64_t checksum;
};

}  // namespace

bool AssetCache::open(const std::string& folder, std::string versionTag) {
  // Closing first means a failed open leaves the cache closed, not still on its previous folder.
  close();
  if (folder.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    log::warning("asset cache: cannot use " + folder + ": " + ec.message());
    return false;
  }
  folder_ = folder;
  // pathFor appends the file name directly, so "cache" has to become "cache/".
  if (folder_.back() != '/') folder_ += '/';
  version_ = std::move(versionTag);
  return true;
}

void AssetCache::close() {
  folder_.clear();
  version_.clear();
  std::lock_guard lock(heldMutex_);
  held_.clear();
  holding_ = false;
}

void AssetCache::holdStores(bool hold) {
  std::lock_guard lock(heldMutex_);
  holding_ = hold;
}

bool AssetCache::holdsStores() const {
  std::lock_guard lock(heldMutex_);
  return holding_;
}

size_t AssetCache::writeHeld(size_t count) {
  for (; count > 0; --count) {
    Held entry;
    {
      // The lock covers only taking the entry out, so threads calling store do not wait for the
      // disk.
      std::lock_guard lock(heldMutex_);
      if (held_.empty()) break;
      entry = std::move(held_.front());
      held_.pop_front();
    }
    write(entry.name, entry.kind, entry.a, entry.b, entry.payload.data(), entry.payload.size());
  }
  return heldCount();
}

size_t AssetCache::heldCount() const {
  std::lock_guard lock(heldMutex_);
  return held_.size();
}

std::string AssetCache::pathFor(std::string_view name) const {
  // Names are the library's ("game/board"): anything but letters, digits, '-' and '.' becomes
  // '_', and a hash of the full name keeps two names that map alike apart.
  std::string file;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    file += plain ? c : '_';
  }
  char hash[20];
  // "game/board" and "game_board" both become "game_board"; the hash, cut to its low 32 bits,
  // tells them apart. Should two hashes still collide, load compares the full stored name and
  // reports a miss.
  std::snprintf(hash, sizeof hash, "-%08x", static_cast<unsigned>(fnv1a(reinterpret_cast<const uint8_t*>(name.data()), name.size())));
  return folder_ + file + hash + ".asset";
}

// On a disk read `a` and `b` are set only after every check has passed, but `payload` may already
// be overwritten when this returns false.
bool AssetCache::load(std::string_view name, uint32_t kind, uint32_t& a, uint32_t& b,
                      std::vector<uint8_t>& payload) const {
  if (!isOpen()) return false;
  {
    std::lock_guard lock(heldMutex_);
    for (const Held& h : held_) {
      if (h.name != name) continue;
      // The queue has at most one entry per name, whatever its kind, and it is newer than the
      // file, so the search ends here without trying the disk.
      if (h.kind != kind) return false;
      a = h.a;
      b = h.b;
      payload = h.payload;
      return true;
    }
  }
  std::ifstream in(pathFor(name), std::ios::binary);
  if (!in) return false;
  Header h{};
  if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return false;
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.kind != kind) return false;
  // Sizes are checked before anything is allocated from them, so a damaged header cannot ask for
  // gigabytes.
  if (h.nameBytes != name.size() || h.versionBytes != version_.size() || h.payloadBytes > kMaxPayload) return false;
  std::string storedName(h.nameBytes, '\0'), storedVersion(h.versionBytes, '\0');
  if (!in.read(storedName.data(), static_cast<std::streamsize>(storedName.size())) ||
      !in.read(storedVersion.data(), static_cast<std::streamsize>(storedVersion.size())))
    return false;
  if (storedName != name || storedVersion != version_) return false;
  payload.resize(h.payloadBytes);
  if (!in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(payload.size()))) return false;
  if (in.peek() != std::ifstream::traits_type::eof()) return false;  // longer than its header says
  if (fnv1a(payload.data(), payload.size()) != h.checksum) return false;
  a = h.a;
  b = h.b;
  return true;
}

void AssetCache::store(std::string_view name, uint32_t kind, uint32_t a, uint32_t b, const void* data,
                       size_t bytes) const {
  if (!isOpen()) return;
  {
    std::lock_guard lock(heldMutex_);
    if (holding_) {
      const auto* begin = static_cast<const uint8_t*>(data);
      // Copies the bytes, since the caller's buffer may be gone by the time writeHeld runs.
      Held entry{std::string(name), kind, a, b, std::vector<uint8_t>(begin, begin + bytes)};
      for (Held& h : held_) {
        if (h.name == name) {
          // The replacement keeps the old entry's place in the queue.
          h = std::move(entry);
          return;
        }
      }
      held_.push_back(std::move(entry));
      return;
    }
  }
  write(name, kind, a, b, data, bytes);
}

void AssetCache::write(std::string_view name, uint32_t kind, uint32_t a, uint32_t b, const void* data,
                       size_t bytes) const {
  if (!isOpen()) return;
  static std::atomic<uint64_t> counter{0};
  const std::string path = pathFor(name);
  // Thread id and counter give each write its own temporary file, so two threads storing the same
  // name do not mix their bytes. It sits beside the final file, which keeps the rename within one
  // folder.
  const std::string temp = path + ".tmp-" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) +
                           "-" + std::to_string(counter++);
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.kind = kind;
  h.a = a;
  h.b = b;
  h.nameBytes = static_cast<uint32_t>(name.size());
  h.versionBytes = static_cast<uint32_t>(version_.size());
  h.payloadBytes = bytes;
  h.checksum = fnv1a(static_cast<const uint8_t*>(data), bytes);
  {
    // The head in one small write, the payload in one more: C's stdio hands a large write to the
    // file system whole, where a C++ stream passes it on a buffer at a time. In the browser the
    // file lives in memory and grows at each write past its size, by an eighth once past a
    // megabyte: a board's picture written a buffer at a time was copied over and over, a
    // sixth of a second on a phone.
    std::string head(reinterpret_cast<const char*>(&h), sizeof h);
    head.append(name);
    head.append(version_);
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) return;
    bool written = std::fwrite(head.data(), 1, head.size(), out) == head.size() &&
                   (bytes == 0 || std::fwrite(data, 1, bytes, out) == bytes);
    // fclose flushes what stdio still buffers, so a full disk may show up only here. It stands
    // first in the condition so that the file is closed even after a failed write.
    written = std::fclose(out) == 0 && written;
    if (!written) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  // The hook runs only once the entry is in place under its final name.
  if (ec) std::filesystem::remove(temp, ec);
  else filesWritten();
}

bool AssetCache::loadSamples(std::string_view name, std::vector<float>& out) const {
  uint32_t count = 0, unused = 0;
  std::vector<uint8_t> payload;
  // A count of 1000 must come with exactly 4000 bytes, which also keeps the copy below within
  // `out`.
  if (!load(name, kKindSamples, count, unused, payload) || payload.size() != static_cast<size_t>(count) * sizeof(float))
    return false;
  out.resize(count);
  std::memcpy(out.data(), payload.data(), payload.size());
  return true;
}

void AssetCache::storeSamples(std::string_view name, const std::vector<float>& samples) const {
  store(name, kKindSamples, static_cast<uint32_t>(samples.size()), 0, samples.data(), samples.size() * sizeof(float));
}

bool AssetCache::loadImage(std::string_view name, Image& out) const {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> payload;
  if (!load(name, kKindImage, width, height, payload)) return false;
  // Four bytes a pixel: a 512 by 256 picture needs 524288.
  if (width == 0 || height == 0 || payload.size() != static_cast<size_t>(width) * height * 4) return false;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.resize(static_cast<size_t>(width) * height);
  std::memcpy(out.pixels.data(), payload.data(), payload.size());
  return true;
}

void AssetCache::storeImage(std::string_view name, const Image& image) const {
  if (image.width <= 0 || image.height <= 0) return;
  store(name, kKindImage, static_cast<uint32_t>(image.width), static_cast<uint32_t>(image.height),
        image.pixels.data(), image.pixels.size() * sizeof(uint32_t));
}

AssetCache& AssetCache::global() {
  // Built on the first call; the language makes that initialisation safe between threads.
  static AssetCache cache;
  return cache;
}

}  // namespace engine
