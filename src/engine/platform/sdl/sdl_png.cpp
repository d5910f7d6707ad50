/*
 * Encodes a surface to PNG in memory, then writes the bytes to disk. writePngFile keeps a
 * MemorySink on its stack and attaches it to a custom SDL stream, whose callbacks let SDL_image
 * fill it. Closing the stream frees only the SDL_RWops, so the bytes outlive it.
 */
#include "engine/platform/sdl/sdl_png.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// An SDL stream that appends everything written to a byte buffer.
struct MemorySink {
  std::vector<unsigned char> bytes;
  Sint64 position = 0;
};

MemorySink& sinkOf(SDL_RWops* ops) { return *static_cast<MemorySink*>(ops->hidden.unknown.data1); }

// Writes at the current position, overwriting what is there and growing the buffer only as needed:
// 4 bytes at position 8 of a 10-byte buffer make it 12 long. A gap left by seeking past the end
// becomes zeros.
size_t sinkWrite(SDL_RWops* ops, const void* data, size_t size, size_t count) {
  MemorySink& sink = sinkOf(ops);
  const size_t length = size * count;
  const auto at = static_cast<size_t>(sink.position);
  if (sink.bytes.size() < at + length) sink.bytes.resize(at + length);
  if (length > 0) std::memcpy(sink.bytes.data() + at, data, length);
  sink.position += static_cast<Sint64>(length);
  return count;
}

Sint64 sinkSeek(SDL_RWops* ops, Sint64 offset, int whence) {
  MemorySink& sink = sinkOf(ops);
  const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? sink.position : static_cast<Sint64>(sink.bytes.size());
  if (base + offset < 0) return -1;
  sink.position = base + offset;
  return sink.position;
}

Sint64 sinkSize(SDL_RWops* ops) { return static_cast<Sint64>(sinkOf(ops).bytes.size()); }

size_t sinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

int sinkClose(SDL_RWops* ops) {
  SDL_FreeRW(ops);
  return 0;
}

}  // namespace

bool writePngFile(SDL_Surface* surface, const std::string& path, std::string& error) {
  MemorySink sink;
  SDL_RWops* ops = SDL_AllocRW();
  if (!ops) {
    error = "cannot write " + path + ": " + SDL_GetError();
    return false;
  }
  ops->type = SDL_RWOPS_UNKNOWN;
  ops->hidden.unknown.data1 = &sink;
  ops->write = sinkWrite;
  ops->read = sinkRead;
  ops->seek = sinkSeek;
  ops->size = sinkSize;
  ops->close = sinkClose;
  // The 1 makes SDL_image close the stream, so ops must not be used after this call.
  if (IMG_SavePNG_RW(surface, ops, 1) != 0 || sink.bytes.empty()) {
    error = "cannot encode " + path + " as PNG: " + IMG_GetError();
    return false;
  }

  // Opened only once encoding has succeeded, because "wb" empties an existing file at once.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // Each step keeps the first failure's reason; the file is closed whatever happened.
  int failure = 0;
  if (std::fwrite(sink.bytes.data(), 1, sink.bytes.size(), file) != sink.bytes.size()) failure = errno;
  // Buffered bytes may reach the system only here, so a full disk can first show in this call.
  if (std::fflush(file) != 0 && failure == 0) failure = errno;
  if (std::fclose(file) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    error = "cannot write " + path + ": " + std::strerror(failure);
    return false;
  }
  return true;
}

}  // namespace engine
