// The development scene: a walled box with discs bouncing in it, an English and an Arabic
// label, and a click on every rail hit. It exercises drawing, text, sound and physics without
// any game rules.
#pragma once

#include "engine/scene/scene.h"

namespace scenes {

void buildDevBounceScene(engine::Scene& scene);

}  // namespace scenes
