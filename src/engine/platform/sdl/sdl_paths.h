// Where the game keeps its files on this platform.
#pragma once

#include <string>

namespace engine {

// The saved profile's default path: "profile.db" in the platform's per-user data folder
// (SDL's pref path: ~/.local/share/carrom/ on Linux, the app's internal storage on Android).
// Empty if the folder cannot be found or made (logged).
std::string defaultProfilePath();

// The per-user cache folder for assets made in code ("carrom/assets/" under $XDG_CACHE_HOME or
// ~/.cache on Linux; the app's cache storage on Android), ending in '/'. Not made here. Empty if
// the platform gives none.
std::string defaultCacheFolder();

}  // namespace engine
