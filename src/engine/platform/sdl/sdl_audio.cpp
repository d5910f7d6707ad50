#include "engine/platform/sdl/sdl_audio.h"

#include <cstdio>
#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kChannelBits = 6;  // 64 > kChannels
constexpr int kChunkSamples = 1024;

VoiceId makeVoice(int channel, uint64_t serial) { return serial << kChannelBits | static_cast<uint64_t>(channel); }
int channelOf(VoiceId voice) { return static_cast<int>(voice & ((1u << kChannelBits) - 1)); }
uint64_t serialOf(VoiceId voice) { return voice >> kChannelBits; }

}  // namespace

namespace {
// ALSA's library writes its own complaints straight to stderr while SDL probes for a sound card
// (a dozen lines on a machine without one). The game reports the outcome itself in one log
// line, so the probe runs with stderr parked on /dev/null.
class QuietStderr {
 public:
  QuietStderr() {
#if defined(__unix__)
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
#endif
  }
  ~QuietStderr() {
#if defined(__unix__)
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
#endif
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace

std::unique_ptr<AudioDevice> SdlAudioDevice::createAudioDevice() {
  std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
  if (device->open()) return device;
  device.reset();
  log::info("audio: no sound device, running silent");
  return std::make_unique<NullAudioDevice>();
}

bool SdlAudioDevice::open() {
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystemOpen_ = true;
  // 16-bit stereo asked for; the device may settle on another rate or channel count, and the
  // clips are converted to whatever it reports.
  if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, kChunkSamples) != 0) return false;
  audioOpen_ = true;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return false;
  frequency_ = frequency;
  format_ = format;
  outputChannels_ = channels;
  Mix_AllocateChannels(kChannels);
  serials_.assign(kChannels, 0);
  Mix_MasterVolume(MIX_MAX_VOLUME);
  return true;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (audioOpen_) {
    Mix_HaltChannel(-1);
    for (auto& [key, converted] : chunks_) Mix_FreeChunk(converted->chunk);
    chunks_.clear();
    Mix_CloseAudio();
  }
  if (subsystemOpen_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioDevice::chunkFor(const AudioClip& clip) {
  if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second->chunk;
  if (clip->samples.empty()) return nullptr;
  // Mono float at kSampleRate to whatever the device runs (16-bit stereo as asked, usually).
  SDL_AudioStream* stream =
      SDL_NewAudioStream(AUDIO_F32SYS, 1, kSampleRate, format_, static_cast<Uint8>(outputChannels_), frequency_);
  if (!stream) return nullptr;
  std::vector<float> clamped(clip->samples.size());
  std::transform(clip->samples.begin(), clip->samples.end(), clamped.begin(),
                 [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; });
  auto converted = std::make_unique<Converted>();
  converted->clip = clip;
  if (SDL_AudioStreamPut(stream, clamped.data(), static_cast<int>(clamped.size() * sizeof(float))) == 0 &&
      SDL_AudioStreamFlush(stream) == 0) {
    converted->bytes.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
    const int got = SDL_AudioStreamGet(stream, converted->bytes.data(), static_cast<int>(converted->bytes.size()));
    converted->bytes.resize(static_cast<size_t>(std::max(got, 0)));
  }
  SDL_FreeAudioStream(stream);
  if (converted->bytes.empty()) return nullptr;
  converted->chunk = Mix_QuickLoad_RAW(converted->bytes.data(), static_cast<Uint32>(converted->bytes.size()));
  if (!converted->chunk) return nullptr;
  Mix_Chunk* chunk = converted->chunk;
  chunks_.emplace(clip.get(), std::move(converted));
  return chunk;
}

VoiceId SdlAudioDevice::play(const AudioClip& clip, float volume) {
  if (!clip) return 0;
  Mix_Chunk* chunk = chunkFor(clip);
  if (!chunk) return 0;
  // The volume is set before the sound starts, so its first buffer is not mixed at the
  // channel's previous volume.
  const int free = Mix_GroupAvailable(-1);
  if (free < 0 || free >= kChannels) return 0;  // every channel busy
  Mix_Volume(free, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  const int channel = Mix_PlayChannel(free, chunk, 0);
  if (channel != free) return 0;
  serials_[static_cast<size_t>(channel)] = nextSerial_;
  return makeVoice(channel, nextSerial_++);
}

void SdlAudioDevice::stop(VoiceId voice) {
  if (voice == 0 || !audioOpen_) return;
  const int channel = channelOf(voice);
  if (channel < kChannels && serials_[static_cast<size_t>(channel)] == serialOf(voice)) Mix_HaltChannel(channel);
}

bool SdlAudioDevice::isPlaying(VoiceId voice) const {
  if (voice == 0 || !audioOpen_) return false;
  const int channel = channelOf(voice);
  return channel < kChannels && serials_[static_cast<size_t>(channel)] == serialOf(voice) && Mix_Playing(channel) != 0;
}

void SdlAudioDevice::setMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
  if (audioOpen_) Mix_MasterVolume(static_cast<int>(std::lround(master_ * MIX_MAX_VOLUME)));
}

void SdlAudioDevice::advance(float /*realSeconds*/) {}

}  // namespace engine
