#include "scenes/scene_registry.h"

#include "scenes/dev_bounce_scene.h"
#include "scenes/game_scene.h"

namespace scenes {

void registerAllScenes(engine::SceneManager& manager) {
  manager.registerScene(kDevBounceScene, buildDevBounceScene);
  manager.registerScene(kGameScene, buildGameScene);
}

const char* firstSceneName() { return kGameScene; }

}  // namespace scenes
