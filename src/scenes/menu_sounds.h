// The front end's sounds, synthesised on first use.
#pragma once

#include "engine/audio/audio_clip.h"

namespace scenes {

// The soft tap every menu press plays.
const engine::AudioClip& menuTapSound();
// The coins of a purchase in the shop.
const engine::AudioClip& menuCoinsSound();

}  // namespace scenes
