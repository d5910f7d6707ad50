/*
 * Each function builds its clip on the first call and hands every later caller that same static
 * object.
 */
#include "scenes/menu_sounds.h"

#include "engine/audio/synth.h"

namespace scenes {

const engine::AudioClip& menuTapSound() {
  static const engine::AudioClip tap = engine::tap("menu/tap");
  return tap;
}

const engine::AudioClip& menuCoinsSound() {
  static const engine::AudioClip coins = engine::coins("menu/coins", 7);
  return coins;
}

}  // namespace scenes
