// SceneManager: the scenes registered by name, the one that is loaded, and the objects that
// survive scene loads.
//
// A scene is made by its builder function, registered under its exact name ("Game-c#").
// `loadScene` and `reloadScene` take effect at the end of the frame; an unknown name is
// logged as an error and the current scene keeps running.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace engine {

class Runtime;

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  explicit SceneManager(Runtime& runtime);
  ~SceneManager();

  void registerScene(const std::string& name, Builder builder);
  bool hasScene(const std::string& name) const;
  std::vector<std::string> sceneNames() const;

  // Requests a load at the end of this frame. Unknown names are refused (logged) at once.
  void loadScene(const std::string& name);
  void reloadScene();
  // Loads at once; for start-up and tests. False (logged) for an unknown name.
  bool loadNow(const std::string& name);

  Scene* activeScene() const { return active_.get(); }
  const std::string& activeSceneName() const;
  // Survivors live here, outside every loaded scene.
  Scene& persistentScene() { return *persistent_; }
  // Moves `object` (a top-level object) and its subtree out of its scene so that it survives
  // every later load.
  void markSurvivor(SceneObject& object);
  // Number of loads done so far (start-up load included).
  int loadCount() const { return loads_; }

  // The running scenes, survivors first.
  template <class Fn>
  void forEachScene(Fn&& fn) {
    fn(*persistent_);
    if (active_) fn(*active_);
  }
  // Performs a requested load; called by the loop at the end of the frame.
  void applyPendingLoad();

 private:
  Runtime& runtime_;
  std::map<std::string, Builder> builders_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::string pending_;
  int loads_ = 0;
};

}  // namespace engine
