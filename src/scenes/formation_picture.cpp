/*
 * Compares the scene with the config on each update and writes only the differences;
 * shownFormation reads the result back from the previews' active flags.
 */
#include "scenes/formation_picture.h"

#include "frontend/config_controller.h"

int FormationPicture::shownFormation() const {
  for (int i = 0; i < kFormations; ++i) {
    const engine::SceneObject* p = previews[static_cast<size_t>(i)];
    if (p && p->activeSelf()) return i;
  }
  return -1;
}

void FormationPicture::update() {
  if (!config) return;
  const int formation = config->p1FormationCounter;
  for (int i = 0; i < kFormations; ++i) {
    engine::SceneObject* p = previews[static_cast<size_t>(i)];
    // Null slots are skipped, and an index outside 0 to 4 hides every preview.
    if (p && p->activeSelf() != (i == formation)) p->setActive(i == formation);
  }
  const engine::Vec3 at = config->isTournamentMode == 1 ? tournamentSpot : betweenSides;
  if (!(object().position() == at)) object().setPosition(at);
}
