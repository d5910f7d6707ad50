// The front end's scenes, one builder each: the splash, the main menu "Menu-c#", the
// difficulty screen "Difficulty" and the match set-up "Config-c#"; and the match's own front
// end (pause menu, first-match hints) that the registry adds to "Game-c#".
#pragma once

#include "engine/scene/scene.h"

namespace scenes {

void buildSplashScene(engine::Scene& scene);
void buildMenuScene(engine::Scene& scene);
void buildDifficultyScene(engine::Scene& scene);
void buildConfigScene(engine::Scene& scene);
// The tournament bracket "Tournament-c#".
void buildTournamentScene(engine::Scene& scene);
// The pause panel with its PauseManager and the first match's hints, over a built match scene.
void addMatchFrontEnd(engine::Scene& scene);

}  // namespace scenes
