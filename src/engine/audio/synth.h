// Synth: the game's sounds, made in code at start-up (the game ships no sound files).
//
// Every maker returns a finished, immutable clip: mono float samples at kSampleRate, each in
// [-1, 1] (the mix is clamped), never NaN. Makers that use noise take a seed; the same seed
// gives the same samples on every machine, different seeds give audibly different takes (use a
// few seeds of `click` or `knock` so repeated hits do not sound machine-made).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_steps.h"

namespace engine {

// Attack–decay–sustain–release amplitude shape; times in seconds, sustain a level 0..1. The
// release ends the clip: it starts `release` seconds before the clip's end.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.05f;
};

enum class Waveform { Sine, Triangle, Square, Saw };

// A steady tone of `frequencyHz` lasting `seconds`, peak amplitude `volume` (0..1).
AudioClip tone(std::string name, float frequencyHz, float seconds, float volume, Envelope envelope,
               Waveform waveform = Waveform::Sine);
// White noise through a low-pass at `lowpassHz` with a fast attack and an exponential tail that
// falls 60 dB over `seconds`; peak about `volume`.
AudioClip noiseBurst(std::string name, float seconds, float volume, float lowpassHz, uint32_t seed);
// Silence of the given length (a spacer for `concatenate`).
AudioClip silence(std::string name, float seconds);

// A short, sharp wooden click: two carrom men striking (about 60 ms).
AudioClip click(std::string name, uint32_t seed);
// A rail knock: a piece hitting the board's wooden frame, a low thud with a short knock on top
// (about 250 ms).
AudioClip knock(std::string name, uint32_t seed);
// A referee's whistle about 3 kHz with a breathy edge. `trill` adds the pea's fast warble; without
// it the blast is steady with a slow vibrato.
AudioClip whistle(std::string name, float seconds, bool trill);
// A stadium crowd: a roar of filtered noise that swells and falls, with many voices chanting a
// short rhythmic phrase on top. The seed picks the phrase, the voices and the roar.
AudioClip crowd(std::string name, float seconds, uint32_t seed);
// The same crowd in steps (the roar and the choir's filter a few thousand samples a step, a voice
// a step), for a page that makes it a part a frame.
ClipSteps crowdInSteps(std::string name, float seconds, uint32_t seed);
// A piece dropping into a pocket: a soft thud into the net and a short rattle (about 400 ms).
AudioClip pocketDrop(std::string name, uint32_t seed);
// Coins poured into a purse: bright, inharmonic clinks (about 700 ms). For rewards and the shop.
AudioClip coins(std::string name, uint32_t seed);
// A soft tap for buttons (about 50 ms).
AudioClip tap(std::string name);

// One clip placed in a mix: starts `startSeconds` into it, scaled by `gain`.
struct MixPart {
  AudioClip clip;
  float startSeconds = 0;
  float gain = 1;
};
// The parts summed (clamped to [-1, 1]); as long as the last part's end. Null parts are skipped.
AudioClip mixClips(std::string name, const std::vector<MixPart>& parts);
// The clips one after the other with `gapSeconds` of silence between them.
AudioClip concatenate(std::string name, const std::vector<AudioClip>& clips, float gapSeconds);
// `clip` scaled so its loudest sample is `peak` (a silent clip stays silent).
AudioClip normalized(std::string name, const AudioClip& clip, float peak);

// The clip `make` returns, named `name`, read from the asset cache (AssetCache::global()) when
// it holds one under that name, otherwise made now and stored there for the next run.
AudioClip cachedClip(std::string name, const std::function<AudioClip()>& make);

}  // namespace engine
