/*
 * Compares the language with shown_ and touches the labels only when they differ.
 */
#include "frontend/survivor_language.h"

#include "frontend/pub_r.h"

void SurvivorLanguage::addPair(engine::SceneObject* english, engine::SceneObject* arabic) {
  pairs_.emplace_back(english, arabic);
  // Makes the next update set the new pair even if the language has not changed.
  shown_ = -1;
}

void SurvivorLanguage::update() {
  const int arabic = pubR::language_option != 0 ? 1 : 0;
  if (arabic == shown_) return;
  shown_ = arabic;
  for (auto [english, arabicTwin] : pairs_) {
    if (english && english->activeSelf() == (arabic == 1)) english->setActive(arabic == 0);
    if (arabicTwin && arabicTwin->activeSelf() == (arabic == 0)) arabicTwin->setActive(arabic == 1);
  }
}
