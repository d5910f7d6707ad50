// The online screens: "Online" (CREATE a room and show its code, or JOIN one by typing its
// code) and "Online-Game", the match the server plays, drawn from what it says.
#pragma once

#include "engine/scene/scene.h"

namespace scenes {

void buildOnlineScene(engine::Scene& scene);
void buildOnlineMatchScene(engine::Scene& scene);

}  // namespace scenes
