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

// Made on the first call of the process and shared afterwards.
const GameSounds& gameSounds();

}  // namespace scenes
