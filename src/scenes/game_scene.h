// The match scene "Game-c#": the board, the pieces, the striker and its controls, both sides'
// panels, the pocket banner and the status screen, wired to GlobalGameManager.
#pragma once

#include "engine/scene/scene.h"

namespace scenes {

inline constexpr const char* kGameScene = "Game-c#";

void buildGameScene(engine::Scene& scene);

}  // namespace scenes
