/*
 * Keeps a list of pretend voices, each with the seconds it has left: play adds one, stop removes
 * it, and advance counts them all down and drops the finished ones.
 */
#include "engine/audio/audio_device.h"

#include <algorithm>

namespace engine {

VoiceId NullAudioDevice::play(const AudioClip& clip, float /*volume*/) {
  if (!clip) return 0;
  // The record is for tests; a long silent run (no sound card) keeps only the latest plays.
  if (played_.size() >= kMaxRecorded) played_.erase(played_.begin(), played_.begin() + kMaxRecorded / 2);
  played_.push_back(clip->name);
  // Ids start at 1 and are not reused, so 0 stays free to mean no voice.
  const VoiceId id = next_++;
  voices_.push_back({id, clip->seconds()});
  return id;
}

void NullAudioDevice::stop(VoiceId voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool NullAudioDevice::isPlaying(VoiceId voice) const {
  return voice != 0 && std::any_of(voices_.begin(), voices_.end(),
                                   [voice](const Voice& v) { return v.id == voice; });
}

void NullAudioDevice::setMasterVolume(float volume) { master_ = std::clamp(volume, 0.0f, 1.0f); }

void NullAudioDevice::advance(float realSeconds) {
  for (Voice& v : voices_) v.remaining -= realSeconds;
  std::erase_if(voices_, [](const Voice& v) { return v.remaining <= 0; });
}

}  // namespace engine
