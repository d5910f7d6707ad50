/*
 * Narrows the saved mode: 1 stays 1, while 2, -1 or a missing key give 0.
 */
#include "frontend/saved_choices.h"

#include "frontend/profile_keys.h"

namespace savedChoices {

int gameMode(const engine::PreferenceStore& store) {
  const int mode = profile::readInt(store, profile::kGameMode);
  return mode == 1 ? 1 : 0;
}

}  // namespace savedChoices
