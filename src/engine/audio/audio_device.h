// AudioDevice: where sound sources send their clips. The SDL backend mixes through SDL2_mixer;
// the null device (headless runs, tests, machines without audio) plays nothing but keeps time,
// so "is playing" answers as it would with sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// A playing sound; 0 is "none". Stale ids read as not playing.
using VoiceId = uint64_t;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts `clip` at `volume` (0 to 1, times the master volume). Returns 0 if it cannot play.
  virtual VoiceId play(const AudioClip& clip, float volume) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual bool isPlaying(VoiceId voice) const = 0;
  virtual void setMasterVolume(float volume) = 0;  // clamped to 0..1
  virtual float masterVolume() const = 0;
  // Called once per frame with the real time that passed.
  virtual void advance(float realSeconds) = 0;
};

// Plays nothing; a voice "plays" for its clip's length of real time. Records every play so
// tests can see what would have been heard.
class NullAudioDevice final : public AudioDevice {
 public:
  VoiceId play(const AudioClip& clip, float volume) override;
  void stop(VoiceId voice) override;
  bool isPlaying(VoiceId voice) const override;
  void setMasterVolume(float volume) override;
  float masterVolume() const override { return master_; }
  void advance(float realSeconds) override;

  // Names of the clips played so far, in order (the latest few thousand).
  const std::vector<std::string>& played() const { return played_; }
  void clearPlayed() { played_.clear(); }

 private:
  struct Voice {
    VoiceId id;
    float remaining;
  };
  std::vector<Voice> voices_;
  static constexpr size_t kMaxRecorded = 4096;
  std::vector<std::string> played_;
  VoiceId next_ = 1;
  float master_ = 1;
};

}  // namespace engine
