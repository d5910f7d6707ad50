// AudioClip: a sound synthesised in code at start-up (the game ships no sound files).
// Mono float samples at kSampleRate, each in [-1, 1].
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

inline constexpr int kSampleRate = 44100;

struct AudioClipData {
  std::string name;
  std::vector<float> samples;
  float seconds() const { return static_cast<float>(samples.size()) / kSampleRate; }
};

// Clips are shared and immutable once made; a null clip plays nothing.
using AudioClip = std::shared_ptr<const AudioClipData>;

}  // namespace engine
