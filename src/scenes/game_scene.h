// The match scene "Game-c#": the board, the pieces, the striker and its controls, both sides'
// panels, the pocket banner and the status screen, wired to GlobalGameManager.
#pragma once

#include "engine/scene/scene.h"
#include "frontend/scene_names.h"

namespace scenes {

inline constexpr const char* kGameScene = scene::kGame;

void buildGameScene(engine::Scene& scene);

}  // namespace scenes
