#include "match/pocket_script.h"

int PocketScript::lightIndexForName(const std::string& pocketName) {
  if (pocketName == "LeftTop") return 0;
  if (pocketName == "RightTop") return 1;
  if (pocketName == "RightBottom") return 2;
  if (pocketName == "LeftBottom") return 3;
  return -1;
}

void PocketScript::onTriggerEnter(engine::Collider& other) {
  if (!other.object().compareTag("ball")) return;
  const int index = lightIndexForName(object().name());
  if (index < 0 || static_cast<size_t>(index) >= lights.size() || !lights[static_cast<size_t>(index)]) return;
  startTask(flash(lights[static_cast<size_t>(index)]));
}

engine::Task PocketScript::flash(engine::SceneObject* light) {
  light->setActive(true);
  co_await engine::WaitSeconds{kLightSeconds};
  light->setActive(false);
}
