#include "engine/platform/sdl/sdl_paths.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/log.h"

namespace engine {

std::string defaultProfilePath() {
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
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/carrom/assets/";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.cache/carrom/assets/";
  // Elsewhere, a folder under the per-user data folder.
  char* base = SDL_GetPrefPath("", "carrom");
  if (!base) return {};
  std::string path = std::string(base) + "cache/assets/";
  SDL_free(base);
  return path;
#endif
}

}  // namespace engine
