/*
 * Waits kDelay through invokeAfter, then loads the menu scene.
 */
#include "frontend/splasher.h"

#include "engine/scene/scene_manager.h"
#include "frontend/scene_names.h"

void Splasher::start() { invokeAfter("Gomenu", kDelay, [this] { Gomenu(); }); }

void Splasher::Gomenu() { scenes().loadScene(scene::kMenu); }
