// AudioSource: an object's voice. One main clip that plays (and can be asked whether it still
// plays), plus one-shots layered on top.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSource final : public CopyableComponent<AudioSource> {
 public:
  AudioClip clip;
  float volume = 1;

  // Starts `clip` from the beginning (stopping the main clip if it was playing).
  void play();
  void stop();
  // The main clip is playing (one-shots do not count).
  bool isPlaying() const;
  // Plays `one` once at `volumeScale` × volume, on top of whatever plays.
  void playOneShot(const AudioClip& one, float volumeScale = 1);

  void onDisable() override;

 private:
  VoiceId voice_ = 0;
};

}  // namespace engine
