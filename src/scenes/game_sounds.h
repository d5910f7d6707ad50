// The match scene's sounds, synthesised once per process.
#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"

namespace scenes {

struct GameSounds {
  engine::AudioClip startWhistle;   // short blast when a turn sequence resumes and at kick-off
  engine::AudioClip finishWhistle;  // long trilled blast at the end
  std::vector<engine::AudioClip> crowdChants;
  std::vector<engine::AudioClip> goalSfx;          // pocket drops
  std::vector<engine::AudioClip> goalHappenedSfx;  // the crowd's cheer after a pocketing
  engine::AudioClip railKnock;      // a piece hitting the frame
  engine::AudioClip pieceClick;     // the striker hitting a piece
};

// Made on the first call of the process and shared afterwards (each clip read from the asset
// cache where it was made before).
const GameSounds& gameSounds();

// Does the next step of making the clips gameSounds() will want into the asset cache, where
// gameSounds() then reads them: a page without threads can so make them a few milliseconds a
// frame. A step is a clip found in the cache or a short one made whole, or a part of a long one
// (a crowd's, in steps). False when every clip is made, or there is no cache to keep them in
// (gameSounds() then makes them).
bool makeGameSoundStep();

}  // namespace scenes
