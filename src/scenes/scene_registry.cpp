#include "scenes/scene_registry.h"

#include "scenes/dev_bounce_scene.h"

namespace scenes {

void registerAllScenes(engine::SceneManager& manager) {
  manager.registerScene(kDevBounceScene, buildDevBounceScene);
}

const char* firstSceneName() { return kDevBounceScene; }

}  // namespace scenes
