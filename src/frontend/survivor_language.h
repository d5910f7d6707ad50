// SurvivorLanguage: the language switch of objects that outlive their scene (the popups and the
// rating prompt). Screens switch their own labels each frame; these objects belong to no screen,
// so this component, on the survivor itself, shows the English or the Arabic twin of each of its
// labels as `pubR::language_option` says, whenever that changes.
#pragma once

#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class SurvivorLanguage final : public engine::Component {
 public:
  // A label shown in English and its Arabic twin; both must live as long as this component.
  void addPair(engine::SceneObject* english, engine::SceneObject* arabic);

  void update() override;

 private:
  std::vector<std::pair<engine::SceneObject*, engine::SceneObject*>> pairs_;
  int shown_ = -1;  // the language the pairs show, -1 none yet
};
