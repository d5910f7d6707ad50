// SdlAudioDevice: the AudioDevice that is heard, mixed by SDL2_mixer.
//
// Each clip is converted once to the device's sample format (cached per clip; the cache keeps the
// clip alive, so a cached address is never reused by another clip). A voice is a mixer channel
// plus a serial number, so a voice id that has finished reads as not playing even after its
// channel plays something else. 32 channels: a full board of clicks never runs out.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioDevice final : public AudioDevice {
 public:
  static constexpr int kChannels = 32;

  // The SDL device, or, when there is no sound device (or it cannot be opened), a NullAudioDevice
  // after one info line: "audio: no sound device, running silent".
  static std::unique_ptr<AudioDevice> createAudioDevice();

  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  VoiceId play(const AudioClip& clip, float volume) override;
  void stop(VoiceId voice) override;
  bool isPlaying(VoiceId voice) const override;
  void setMasterVolume(float volume) override;
  float masterVolume() const override { return master_; }
  // The mixer keeps its own time; nothing to do.
  void advance(float realSeconds) override;

  // Clips converted so far (each once).
  size_t convertedClips() const { return chunks_.size(); }

 private:
  struct Converted {
    AudioClip clip;                 // keeps the clip (and so its address) alive
    std::vector<uint8_t> bytes;     // the chunk's sample memory, owned here
    Mix_Chunk* chunk = nullptr;
  };

  SdlAudioDevice() = default;
  bool open();
  Mix_Chunk* chunkFor(const AudioClip& clip);

  std::unordered_map<const AudioClipData*, std::unique_ptr<Converted>> chunks_;
  std::vector<uint64_t> serials_;   // per channel: serial of the voice started on it last
  uint64_t nextSerial_ = 1;
  int frequency_ = 0;
  uint16_t format_ = 0;
  int outputChannels_ = 0;
  float master_ = 1;
  bool audioOpen_ = false;
  bool subsystemOpen_ = false;
};

}  // namespace engine
