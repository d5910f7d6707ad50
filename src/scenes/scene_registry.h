// Every scene of the game, registered under its exact name.
#pragma once

#include "engine/scene/scene_manager.h"

namespace scenes {

// The development scene: shaded discs bouncing in a walled box, labels in English and Arabic.
inline constexpr const char* kDevBounceScene = "Dev-Bounce";

void registerAllScenes(engine::SceneManager& manager);

// The scene a plain start opens.
const char* firstSceneName();

}  // namespace scenes
