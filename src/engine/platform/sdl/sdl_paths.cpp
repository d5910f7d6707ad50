#include "engine/platform/sdl/sdl_paths.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

// True for a value of an XDG base folder variable that may be used: an absolute path. An empty
// or relative one is to be ignored, as if it were not set.
[[maybe_unused]] bool usableBase(const char* value) { return value && value[0] == '/'; }

}  // namespace

std::string defaultProfilePath() {
#if defined(__linux__) && !defined(__ANDROID__)
  // SDL takes $XDG_DATA_HOME as it is: empty, it would make "/carrom"; relative, a folder under
  // wherever the game was started. Such a value falls back to ~/.local/share.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && !usableBase(xdg)) {
    const char* home = std::getenv("HOME");
    if (!usableBase(home)) {
      log::error("profile: no per-user data folder: $XDG_DATA_HOME and $HOME are not absolute paths");
      return {};
    }
    const std::string folder = std::string(home) + "/.local/share/carrom/";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      log::error("profile: cannot make the per-user data folder " + folder + ": " + ec.message());
      return {};
    }
    return folder + "profile.db";
  }
#endif
  char* base = SDL_GetPrefPath("", "carrom");
  if (!base) {
    log::error(std::string("profile: no per-user data folder: ") + SDL_GetError());
    return {};
  }
  std::string path = std::string(base) + "profile.db";
  SDL_free(base);
  return path;
}

std::string defaultCacheFolder() {
#if defined(__ANDROID__)
  const char* internal = SDL_AndroidGetInternalStoragePath();
  return internal ? std::string(internal) + "/cache/assets/" : std::string();
#elif defined(__EMSCRIPTEN__)
  // Beside the profile, in the folder the browser keeps between visits: later visits read the
  // pictures and sounds instead of making them again.
  char* base = SDL_GetPrefPath("", "carrom");
  if (!base) return {};
  std::string path = std::string(base) + "cache/assets/";
  SDL_free(base);
  return path;
#else
  // An empty or relative $XDG_CACHE_HOME (or $HOME) is ignored, as the XDG rules say.
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (usableBase(xdg)) return std::string(xdg) + "/carrom/assets/";
  const char* home = std::getenv("HOME");
  if (usableBase(home)) return std::string(home) + "/.cache/carrom/assets/";
  // Elsewhere, a folder under the per-user data folder.
  char* base = SDL_GetPrefPath("", "carrom");
  if (!base) return {};
  std::string path = std::string(base) + "cache/assets/";
  SDL_free(base);
  return path;
#endif
}

}  // namespace engine
