// Where the game keeps its files on this platform.
#pragma once

#include <string>

namespace engine {

// The saved profile's default path: "profile.db" in the platform's per-user data folder
// (SDL's pref path: ~/.local/share/carrom/ on Linux, the app's internal storage on Android).
// Empty if the folder cannot be found or made (logged).
std::string defaultProfilePath();

}  // namespace engine
