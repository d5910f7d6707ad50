// Writing a surface as a PNG file, with every failure reported. SDL_image's own file writer
// ignores failed writes and a failed close, so a full disk would leave a cut-off picture behind
// a call that says it worked; here the picture is encoded in memory first, then written, flushed
// and closed with each step checked.
#pragma once

#include <string>

struct SDL_Surface;

namespace engine {

// Writes `surface` to `path` as PNG. False with `error` set (one line naming the file and the
// system's reason) when encoding, opening, writing, flushing or closing fails.
bool writePngFile(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace engine
