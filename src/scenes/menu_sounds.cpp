#include "scenes/menu_sounds.h"

#include "engine/audio/synth.h"

namespace scenes {

const engine::AudioClip& menuTapSound() {
  static const engine::AudioClip tap = engine::tap("menu/tap");
  return tap;
}

}  // namespace scenes
