/*
 * Remembers the id of the one main voice so it can be stopped or queried; one-shots drop theirs
 * and so outlive stop and onDisable.
 */
#include "engine/audio/audio_source.h"

namespace engine {

void AudioSource::play() {
  if (voice_) audio().stop(voice_);
  voice_ = clip ? audio().play(clip, volume) : 0;
}

void AudioSource::stop() {
  if (voice_) audio().stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ != 0 && audio().isPlaying(voice_); }

void AudioSource::playOneShot(const AudioClip& one, float volumeScale) {
  if (one) audio().play(one, volume * volumeScale);
}

void AudioSource::onDisable() { stop(); }

}  // namespace engine
