#include "engine/platform/sdl/sdl_paths.h"

#include <SDL.h>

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

}  // namespace engine
