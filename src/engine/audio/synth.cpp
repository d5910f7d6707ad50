/*
 * Makes sound effects by arithmetic: a generator fills a buffer with decaying sines and filtered
 * noise, sets its level and passes it to finish, which clamps it and wraps it as a shared clip.
 * Randomness comes from NoiseSource, whose state moves on with each draw, so the order of the
 * draws is part of the sound. The crowd is built as a list of steps that share one CrowdWork, and
 * crowd runs them in one go. cachedClip stands in front of a generator and runs it only when the
 * cache cannot supply the samples.
 */
#include "engine/audio/synth.h"

#include "engine/core/asset_cache.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kRate = static_cast<float>(kSampleRate);

using Samples = std::vector<float>;

// Rounds to the nearest sample, so 0.06 s gives 2646. Negative times count as zero, which keeps a
// negative value from reaching the unsigned cast.
size_t sampleCount(float seconds) { return static_cast<size_t>(std::max(0.0f, seconds) * kRate + 0.5f); }

// A small generator with a fixed algorithm, so the same seed gives the same sound everywhere
// (the standard library's distributions differ between implementations).
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed) : state_(seed * 2654435761u + 0x6D2B79F5u) {}
  uint32_t next() {
    // PCG-style output of a simple LCG step.
    state_ = state_ * 747796405u + 2891336453u;
    // The top four bits of the state choose the shift, from 4 to 19.
    uint32_t word = ((state_ >> ((state_ >> 28u) + 4u)) ^ state_) * 277803737u;
    return (word >> 22u) ^ word;
  }
  // Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1.
  float uniform() { return static_cast<float>(next() >> 8) / 16777216.0f; }   // [0, 1)
  float bipolar() { return uniform() * 2.0f - 1.0f; }                          // [-1, 1)
  float between(float lo, float hi) { return lo + (hi - lo) * uniform(); }

 private:
  uint32_t state_;
};

// Moves the output a fixed fraction of the way towards the input at each sample. For a cutoff of
// 2500 Hz the fraction is about 0.30.
class OnePoleLowPass {
 public:
  explicit OnePoleLowPass(float cutoffHz) : a_(1.0f - std::exp(-kTwoPi * cutoffHz / kRate)) {}
  float process(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_;
  float y_ = 0;
};

// Second-order filter (the usual audio cookbook forms).
class Biquad {
 public:
  static Biquad bandPass(float centreHz, float q) {
    Biquad f;
    f.setBandPass(centreHz, q);
    return f;
  }
  static Biquad lowPass(float cutoffHz, float q) {
    const float w = kTwoPi * cutoffHz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    Biquad f;
    f.set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    return f;
  }
  static Biquad highPass(float cutoffHz, float q) {
    const float w = kTwoPi * cutoffHz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    Biquad f;
    // The three input terms add up to zero, so a constant offset is filtered out.
    f.set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    return f;
  }
  // Band-pass with 0 dB peak gain; may be retuned while running (the state is kept).
  void setBandPass(float centreHz, float q) {
    const float w = kTwoPi * centreHz / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
  }
  // The history is plain past inputs and outputs, not values mixed with the coefficients, so it
  // still makes sense after setBandPass changes them.
  float process(float x) {
    const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  // Dividing through by a0 lets process leave that term out.
  void set(float b0, float b1, float b2, float a0, float a1, float a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
  }
  // Until set is called, these values pass the input through unchanged.
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// An exponentially decaying sine: one resonant mode of a struck object, added into `out`.
void addMode(Samples& out, size_t start, float frequencyHz, float decaySeconds, float amplitude,
             float pitchDropRatio = 1.0f, float dropSeconds = 0.01f) {
  float phase = 0;
  // The tail is cut after seven decay times, where the envelope is down to about 0.0009. The inner
  // min keeps the unsigned subtraction from wrapping when start lies past the end; the length is
  // then 0.
  const size_t length = std::min(out.size() - std::min(start, out.size()), sampleCount(decaySeconds * 7));
  for (size_t i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The pitch glides from frequency × ratio down to the frequency (a thud's "boom").
    const float f = frequencyHz * (1 + (pitchDropRatio - 1) * std::exp(-t / dropSeconds));
    // Summing the phase sample by sample lets it follow the gliding pitch.
    phase += kTwoPi * f / kRate;
    // One subtraction is enough as long as f stays below the sample rate.
    if (phase > kTwoPi) phase -= kTwoPi;
    out[start + i] += amplitude * std::exp(-t / decaySeconds) * std::sin(phase);
  }
}

// A burst of band-passed noise with a 1 ms attack and an exponential tail, added into `out`.
void addNoiseHit(Samples& out, size_t start, NoiseSource& noise, float centreHz, float q, float decaySeconds,
                 float amplitude) {
  // Each hit gets a fresh filter, so nothing rings over from the hit before. The noise source is
  // the caller's and gives one draw per sample, so a longer decay also changes whatever is drawn
  // after this hit.
  Biquad filter = Biquad::bandPass(centreHz, q);
  const size_t length = std::min(out.size() - std::min(start, out.size()), sampleCount(decaySeconds * 7));
  const float attack = 0.001f * kRate;
  for (size_t i = 0; i < length; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float env = std::min(1.0f, static_cast<float>(i) / attack) * std::exp(-t / decaySeconds);
    out[start + i] += amplitude * env * filter.process(noise.bipolar());
  }
}

float peakOf(const Samples& s) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::abs(v));
  return peak;
}

float rmsOf(const Samples& s) {
  // Summed in double, because a float total over hundreds of thousands of samples would lose the
  // small squares.
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

void scaleToPeak(Samples& s, float peak) {
  const float current = peakOf(s);
  // A silent or empty buffer is left alone, since its peak of zero cannot be divided by.
  if (current <= 0) return;
  const float gain = peak / current;
  for (float& v : s) v *= gain;
}

// Short fades at both ends so a clip never starts or stops with a click.
void fadeEdges(Samples& s, float fadeInSeconds, float fadeOutSeconds) {
  // A fade of 0 s gives a count of 0 and its loop does not run, so there is no division by zero.
  // In a clip shorter than the two fades together they overlap and multiply.
  const size_t in = std::min(s.size(), sampleCount(fadeInSeconds));
  const size_t out = std::min(s.size(), sampleCount(fadeOutSeconds));
  for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

AudioClip finish(std::string name, Samples samples) {
  // NaN is tested for first because clamp would let it through.
  for (float& v : samples) v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
  auto data = std::make_shared<AudioClipData>();
  data->name = std::move(name);
  data->samples = std::move(samples);
  return data;
}

// The release lies inside the total length, not after it. With attack 0.1, decay 0.1, sustain 0.5,
// release 0.2 and total 1, it starts at 0.8, and at t = 0.9 the level is 0.5 × 0.5 = 0.25.
float envelopeAt(const Envelope& e, float t, float total) {
  const float releaseStart = std::max(0.0f, total - e.release);
  float level;
  if (e.attack > 0 && t < e.attack) level = t / e.attack;
  else if (e.decay > 0 && t < e.attack + e.decay) level = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
  else level = e.sustain;
  if (t >= releaseStart && e.release > 0) {
    // Release from wherever the level stands when it starts.
    const float startLevel = envelopeAt(Envelope{e.attack, e.decay, e.sustain, 0}, releaseStart, total);
    // The min matters when a short note starts its release during the attack: the level would
    // still be climbing, and the falling release has to win.
    level = std::min(level, startLevel * std::max(0.0f, 1 - (t - releaseStart) / e.release));
  }
  return level;
}

// Expects a phase in [0, 1). At phase 0 the sine is 0, but triangle and square are at 1 and the
// saw at -1, so those start with a jump unless the envelope has an attack.
float waveAt(Waveform w, float phase01) {
  switch (w) {
    case Waveform::Sine: return std::sin(kTwoPi * phase01);
    case Waveform::Triangle: return 4 * std::abs(phase01 - 0.5f) - 1;
    case Waveform::Square: return phase01 < 0.5f ? 1.0f : -1.0f;
    case Waveform::Saw: return 2 * phase01 - 1;
  }
  return 0;
}

}  // namespace

// The volume scales the wave directly; unlike the noise-based clips, the result is not rescaled to
// a peak.
AudioClip tone(std::string name, float frequencyHz, float seconds, float volume, Envelope envelope,
               Waveform waveform) {
  Samples s(sampleCount(seconds));
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    s[i] = volume * envelopeAt(envelope, t, seconds) * waveAt(waveform, phase);
    phase += frequencyHz / kRate;
    // Taking off the whole cycles keeps the phase small, so it does not lose float precision over
    // a long tone.
    phase -= std::floor(phase);
  }
  return finish(std::move(name), std::move(s));
}

AudioClip noiseBurst(std::string name, float seconds, float volume, float lowpassHz, uint32_t seed) {
  Samples s(sampleCount(seconds));
  NoiseSource noise(seed);
  // Two equal filters in series cut the highs twice as steeply as one.
  OnePoleLowPass first(lowpassHz), second(lowpassHz);
  // The envelope reaches -60 dB just at the clip's end: 0.69 s gives a time constant of 0.1 s. The
  // lower bound avoids dividing by zero.
  const float tail = std::max(seconds, 0.001f) / 6.9f;  // e^-6.9 is -60 dB
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float env = std::min(1.0f, t / 0.001f) * std::exp(-t / tail);
    s[i] = env * second.process(first.process(noise.bipolar()));
  }
  // Filtering takes away an amount that depends on the cutoff, so the volume is applied last, as
  // the final peak.
  scaleToPeak(s, volume);
  return finish(std::move(name), std::move(s));
}

AudioClip silence(std::string name, float seconds) { return finish(std::move(name), Samples(sampleCount(seconds))); }

AudioClip click(std::string name, uint32_t seed) {
  NoiseSource noise(seed);
  Samples s(sampleCount(0.06f));
  // Hard wood: a bright transient, then a few quickly dying inharmonic modes.
  const float base = noise.between(1750, 2250);
  addNoiseHit(s, 0, noise, noise.between(3500, 4500), 1.2f, 0.0015f, 1.0f);
  // With a base of 2000 Hz the four modes lie at 2000, 3180, 4820 and 1040 Hz. The higher a mode,
  // the sooner it dies.
  addMode(s, 0, base, 0.010f, 0.8f);
  addMode(s, 0, base * 1.59f, 0.007f, 0.5f);
  addMode(s, 0, base * 2.41f, 0.005f, 0.35f);
  addMode(s, 0, base * 0.52f, 0.014f, 0.25f);
  scaleToPeak(s, 0.9f);
  // The parts already start near zero, so a fade-in would only blunt the strike.
  fadeEdges(s, 0, 0.005f);
  return finish(std::move(name), std::move(s));
}

AudioClip knock(std::string name, uint32_t seed) {
  NoiseSource noise(seed);
  Samples s(sampleCount(0.25f));
  // The frame's body: a low boom that settles in pitch, and its first overtone.
  const float body = noise.between(95, 125);
  // A body of 100 Hz starts at 160 Hz and has dropped to about 122 Hz after 12 ms.
  addMode(s, 0, body, 0.055f, 1.0f, 1.6f, 0.012f);
  addMode(s, 0, body * 2.3f, 0.035f, 0.45f);
  // The contact itself: a dull knock on top.
  addMode(s, 0, noise.between(560, 680), 0.020f, 0.35f);
  addNoiseHit(s, 0, noise, noise.between(800, 1100), 0.9f, 0.008f, 0.6f);
  // Softening comes before scaleToPeak because the filter lowers the peak.
  OnePoleLowPass soften(2500);
  for (float& v : s) v = soften.process(v);
  scaleToPeak(s, 0.9f);
  fadeEdges(s, 0, 0.02f);
  return finish(std::move(name), std::move(s));
}

AudioClip whistle(std::string name, float seconds, bool trill) {
  // The seeds are fixed, so the same length and kind of whistle give the same samples.
  NoiseSource noise(trill ? 0x7121u : 0x5717u);
  Samples s(sampleCount(seconds));
  const float base = trill ? 2850.0f : 3150.0f;
  Biquad breath = Biquad::bandPass(base, 6);
  Biquad hiss = Biquad::highPass(5000, 0.7f);
  float phase = 0, trillPhase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    // The pea spins at about 25–30 turns a second and chops the tone; a steady blast only wavers.
    float am = 1, fm = 0.006f * std::sin(kTwoPi * 5.5f * t);
    if (trill) {
      // The trill rate itself drifts, so it is summed into a phase of its own rather than
      // multiplied by t.
      trillPhase += (27.0f + 3.0f * std::sin(kTwoPi * 0.7f * t)) / kRate;
      const float wobble = std::sin(kTwoPi * trillPhase);
      // Loudness swings between 0.24 and 1 while the pitch moves by 3.5% either way, about 100 Hz
      // here. Both use the same wobble, so the loudest moment is also the highest.
      am = 0.62f + 0.38f * wobble;
      fm = 0.035f * wobble;
    }
    phase += base * (1 + fm) / kRate;
    phase -= std::floor(phase);
    const float voice = std::sin(kTwoPi * phase) + 0.12f * std::sin(2 * kTwoPi * phase);
    const float air = 0.9f * breath.process(noise.bipolar()) + 0.05f * hiss.process(noise.bipolar());
    // Blowing: a quick rise, a slight push after the start, and a short fall at the end.
    const float blow = std::min(1.0f, t / 0.03f) * std::min(1.0f, (seconds - t) / 0.06f) *
                       (1 + 0.15f * std::exp(-t / 0.12f));
    // The chopping applies to the tone alone; the air keeps flowing between the pulses.
    s[i] = blow * (am * voice * 0.8f + air);
  }
  scaleToPeak(s, 0.8f);
  // No fadeEdges is needed, as blow rises from 0 and falls back almost to 0.
  return finish(std::move(name), std::move(s));
}

namespace {

// The crowd's work in progress: what one step leaves for the next.
struct CrowdWork {
  // The chant: a short phrase of syllables (timing, pitch, vowel) sung by many voices.
  struct Syllable {
    float beats;      // length in beats
    float semitones;  // pitch above the phrase's root
    int vowel;        // 0 "o", 1 "e", 2 "a"
  };
  CrowdWork(std::string clipName, float length, uint32_t seed)
      : name(std::move(clipName)), seconds(length), rng(seed), n(sampleCount(length)) {}
  std::string name;
  float seconds;
  NoiseSource rng;
  size_t n;
  Samples roar, chant, source, vowelTrack;
  // These filters live here, not in a step, so that each range of samples continues from the state
  // the last one left.
  Biquad low, mid;
  OnePoleLowPass lfo{1.2f};
  // Points into a static table, so there is nothing to free.
  const std::vector<Syllable>* phrase = nullptr;
  float beat = 0, root = 0, phraseBeats = 0;
  Biquad f1, f2;
  float g1 = 0, g2 = 0;
  AudioClip clip;
};

}  // namespace

// Only lists the work; no samples are made until the steps run. They must run in order, because
// they share one generator and each uses buffers filled by earlier ones.
ClipSteps crowdInSteps(std::string name, float seconds, uint32_t seed) {
  using Syllable = CrowdWork::Syllable;
  // About a millisecond of work on a desktop a step, a few on a phone.
  constexpr size_t kSamplesPerStep = 16384;
  constexpr int kVoices = 14;
  // Static because the steps use the table after this function has returned. An entry such as {2,
  // 7, 0} means two beats, seven semitones above the root, on "o".
  static const std::vector<Syllable> kPhrases[] = {
      {{1, 4, 0}, {1, 0, 1}, {1, 4, 0}, {1, 0, 1}, {2, 7, 0}, {2, 4, 1}},              // o-le, o-le
      {{0.5f, 0, 2}, {0.5f, 0, 2}, {1, 5, 0}, {0.5f, 0, 2}, {0.5f, 0, 2}, {1, 5, 0}, {2, 7, 2}},
      {{1, 0, 2}, {1, 3, 1}, {2, 7, 0}, {1, 0, 2}, {1, 3, 1}, {2, 5, 0}},
  };
  // Formants of the three vowels (first and second), in Hz.
  static const float kFormants[3][2] = {{500, 900}, {420, 1900}, {750, 1250}};
  constexpr float kStart = 0.35f;  // the chant joins once the roar is up

  // Each step holds a share of this, which keeps the work alive after the function returns.
  auto w = std::make_shared<CrowdWork>(std::move(name), seconds, seed);
  StepList steps;
  // The roar: broadband noise shaped around the voice band, swelling and falling.
  steps.then([w] {
    w->roar.assign(w->n, 0.0f);
    w->chant.assign(w->n, 0.0f);
    w->low = Biquad::bandPass(w->rng.between(380, 520), 0.7f);
    w->mid = Biquad::bandPass(w->rng.between(1100, 1500), 1.1f);
  });
  steps.thenRanges(w->n, kSamplesPerStep, [w](size_t begin, size_t end) {
    CrowdWork& c = *w;
    for (size_t i = begin; i < end; ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float white = c.rng.bipolar();
      const float swell = std::min(1.0f, t / 0.6f) * std::min(1.0f, (c.seconds - t) / 0.8f);
      // The 1.2 Hz filter averages away nearly all of the noise, so its input is made eight times
      // larger.
      const float surge = 0.75f + 0.9f * c.lfo.process(c.rng.bipolar() * 8.0f);
      // The floor of 0.2 keeps a deep dip from silencing the roar or turning its gain negative.
      // Both bands filter the same white sample.
      c.roar[i] = swell * std::max(0.2f, surge) * (c.low.process(white) + 0.5f * c.mid.process(white));
    }
  });
  steps.then([w] {
    CrowdWork& c = *w;
    // The 3 must match the number of phrases in the table. The roar has already drawn twice per
    // sample, so the same seed at another length can pick another phrase.
    c.phrase = &kPhrases[c.rng.next() % 3];
    // 115 to 140 beats a minute; at 120 a beat lasts 0.5 s.
    c.beat = 60.0f / c.rng.between(115, 140);
    c.root = c.rng.between(150, 190);
    c.source.assign(c.n, 0.0f);
    // Vowel 2 stays wherever voice 0 is not singing, such as before the chant and in the breaths.
    c.vowelTrack.assign(c.n, 2.0f);
    for (const Syllable& syllable : *c.phrase) c.phraseBeats += syllable.beats;
  });
  // The voices, one a step.
  for (int v = 0; v < kVoices; ++v) {
    steps.then([w, v] {
      CrowdWork& c = *w;
      const float seconds = c.seconds;
      const size_t n = c.n;
      // Each voice is off by up to 0.35 semitones, so they sound like a group. Voices 0, 4, 8 and
      // 12 sing an octave higher.
      const float detune = std::pow(2.0f, c.rng.between(-0.35f, 0.35f) / 12.0f) * (v % 4 == 0 ? 2.0f : 1.0f);
      const float late = c.rng.between(0.0f, 0.05f);
      const float loudness = c.rng.between(0.5f, 1.0f);
      // Random starting phases keep the voices' waves from lining up.
      float phase = c.rng.uniform();
      float clock = kStart + late;
      // No syllable starts in the last 0.2 s. With the chant's start at 0.35 s, a clip shorter
      // than 0.55 s gets only the roar.
      while (clock < seconds - 0.2f) {
        for (const Syllable& syllable : *c.phrase) {
          const float length = syllable.beats * c.beat;
          // A syllable sounds for 92% of its length, leaving a small gap before the next. The min
          // with n cuts one that runs past the clip's end.
          const size_t from = sampleCount(clock), to = std::min(n, sampleCount(clock + length * 0.92f));
          // With a root of 160 Hz and no detune, 7 semitones give about 240 Hz.
          const float f = c.root * detune * std::pow(2.0f, syllable.semitones / 12.0f);
          for (size_t i = from; i < to; ++i) {
            const float t = static_cast<float>(i - from) / kRate;
            const float env = std::min(1.0f, t / 0.04f) * std::min(1.0f, (length * 0.92f - t) / 0.06f);
            phase += f * (1 + 0.012f * std::sin(kTwoPi * 5.0f * t + static_cast<float>(v))) / kRate;
            phase -= std::floor(phase);
            // A raw sawtooth has many harmonics, which gives the formant filters something to
            // shape.
            c.source[i] += loudness * env * (2 * phase - 1);
            // The choir shares one vowel track, so a single voice writes it; the others start
            // within 50 ms of it.
            if (v == 0) c.vowelTrack[i] = static_cast<float>(syllable.vowel);
          }
          clock += length;
          if (clock >= seconds - 0.2f) break;
        }
        // Phrases of 8 beats rest for one beat, the 6-beat phrase for two.
        clock += c.beat * (c.phraseBeats > 6 ? 1.0f : 2.0f);  // a breath between repeats
      }
    });
  }
  // One formant pair for the whole choir, glided between vowels so changes do not click.
  steps.then([w] {
    w->f1 = Biquad::bandPass(kFormants[0][0], 5);
    w->f2 = Biquad::bandPass(kFormants[0][1], 7);
    w->g1 = kFormants[0][0];
    w->g2 = kFormants[0][1];
  });
  steps.thenRanges(w->n, kSamplesPerStep, [w](size_t begin, size_t end) {
    CrowdWork& c = *w;
    for (size_t i = begin; i < end; ++i) {
      const int vowel = std::clamp(static_cast<int>(c.vowelTrack[i]), 0, 2);
      // Covers 0.2% of the remaining distance per sample, a time constant of 500 samples or about
      // 11 ms.
      c.g1 += (kFormants[vowel][0] - c.g1) * 0.002f;
      c.g2 += (kFormants[vowel][1] - c.g2) * 0.002f;
      // Retuning needs a sine and a cosine, so it is done every 32 samples, about 0.7 ms. The
      // index counts from the clip's start, so the split into steps does not move these points.
      if (i % 32 == 0) {
        c.f1.setBandPass(c.g1, 5);
        c.f2.setBandPass(c.g2, 7);
      }
      c.chant[i] = c.f1.process(c.source[i]) + 0.6f * c.f2.process(c.source[i]);
    }
  });
  // Balanced by loudness (RMS), not by peaks: the chant sits clearly above the roar.
  steps.then([w] {
    CrowdWork& c = *w;
    // Either level can be 0, for instance the chant's in a very short clip, so the mix below tests
    // before it divides. At 1.0 against 0.6 the chant is about 4.4 dB above the roar.
    const float roarLevel = rmsOf(c.roar), chantLevel = rmsOf(c.chant);
    Samples out(c.n);
    for (size_t i = 0; i < c.n; ++i)
      out[i] = (roarLevel > 0 ? 0.6f * c.roar[i] / roarLevel : 0) + (chantLevel > 0 ? 1.0f * c.chant[i] / chantLevel : 0);
    c.roar = c.chant = c.source = c.vowelTrack = Samples{};
    scaleToPeak(out, 0.85f);
    fadeEdges(out, 0.05f, 0.1f);
    c.clip = finish(std::move(c.name), std::move(out));
  });
  // The clip is moved out, so it can be taken once; a second call would give null.
  return ClipSteps(std::move(steps), [w] { return std::move(w->clip); });
}

AudioClip crowd(std::string name, float seconds, uint32_t seed) {
  return crowdInSteps(std::move(name), seconds, seed).finish();
}

AudioClip pocketDrop(std::string name, uint32_t seed) {
  NoiseSource noise(seed);
  Samples s(sampleCount(0.42f));
  // The fall into the net: a soft low thud and the cloth's muffled rustle.
  addMode(s, 0, noise.between(70, 90), 0.07f, 1.0f, 1.8f, 0.015f);
  addNoiseHit(s, 0, noise, 450, 0.8f, 0.035f, 0.7f);
  // Then the piece settles against what is already in the pocket: a few quick, fading taps.
  float when = noise.between(0.07f, 0.09f), loud = 0.45f;
  // The taps fade as 0.45, 0.27, 0.16 and 0.10, with shrinking gaps. The last falls at 0.243 s at
  // the latest, well inside the 0.42 s buffer.
  for (int hit = 0; hit < 4; ++hit) {
    const size_t at = sampleCount(when);
    addMode(s, at, noise.between(1100, 1700), 0.008f, loud);
    addNoiseHit(s, at, noise, 2500, 1.5f, 0.003f, loud * 0.6f);
    when += noise.between(0.035f, 0.06f) * (1 - 0.15f * static_cast<float>(hit));
    loud *= 0.6f;
  }
  OnePoleLowPass muffle(3000);
  for (float& v : s) v = muffle.process(v);
  scaleToPeak(s, 0.9f);
  fadeEdges(s, 0, 0.03f);
  return finish(std::move(name), std::move(s));
}

AudioClip coins(std::string name, uint32_t seed) {
  NoiseSource noise(seed);
  Samples s(sampleCount(0.7f));
  float when = 0;
  for (int hit = 0; hit < 10; ++hit) {
    const size_t at = sampleCount(when);
    // Thin metal discs ring with inharmonic partials.
    const float f = noise.between(2300, 3600);
    const float loud = noise.between(0.4f, 1.0f) * (hit == 0 ? 1.0f : 0.8f);
    const float decay = noise.between(0.05f, 0.12f);
    addMode(s, at, f, decay, loud);
    addMode(s, at, f * 1.47f, decay * 0.8f, loud * 0.6f);
    addMode(s, at, f * 2.09f, decay * 0.6f, loud * 0.35f);
    addMode(s, at, f * 2.76f, decay * 0.5f, loud * 0.2f);
    addNoiseHit(s, at, noise, 6000, 1.0f, 0.002f, loud * 0.5f);
    when += noise.between(0.02f, 0.07f);
    // Later hits would have less than 0.2 s left to ring, so there may be fewer than ten.
    if (when > 0.5f) break;
  }
  scaleToPeak(s, 0.8f);
  // A long ring can still be sounding when the buffer ends, and the fade hides the cut.
  fadeEdges(s, 0, 0.05f);
  return finish(std::move(name), std::move(s));
}

AudioClip tap(std::string name) {
  NoiseSource noise(0x7A9u);
  Samples s(sampleCount(0.05f));
  addMode(s, 0, 900, 0.012f, 1.0f, 1.6f, 0.004f);
  addNoiseHit(s, 0, noise, 3000, 1.0f, 0.0015f, 0.4f);
  scaleToPeak(s, 0.6f);
  fadeEdges(s, 0, 0.01f);
  return finish(std::move(name), std::move(s));
}

// The first pass finds where the last part ends, the second adds the parts in. Both round the
// start through sampleCount, so the writes stay inside the buffer. Sums beyond 1 are clipped by
// finish, not scaled down, so the gains must leave room.
AudioClip mixClips(std::string name, const std::vector<MixPart>& parts) {
  size_t length = 0;
  for (const MixPart& part : parts)
    if (part.clip) length = std::max(length, sampleCount(part.startSeconds) + part.clip->samples.size());
  Samples s(length);
  for (const MixPart& part : parts) {
    if (!part.clip) continue;
    const size_t at = sampleCount(part.startSeconds);
    for (size_t i = 0; i < part.clip->samples.size(); ++i) s[at + i] += part.gain * part.clip->samples[i];
  }
  return finish(std::move(name), std::move(s));
}

AudioClip concatenate(std::string name, const std::vector<AudioClip>& clips, float gapSeconds) {
  Samples s;
  const size_t gap = sampleCount(gapSeconds);
  bool first = true;
  for (const AudioClip& clip : clips) {
    if (!clip) continue;
    // The gap goes in before a clip, and not before the first one, so null clips add no silence
    // and none trails at the end.
    if (!first) s.insert(s.end(), gap, 0.0f);
    s.insert(s.end(), clip->samples.begin(), clip->samples.end());
    first = false;
  }
  return finish(std::move(name), std::move(s));
}

// Works on a copy, since clips are immutable. A null clip gives an empty clip, not null.
AudioClip normalized(std::string name, const AudioClip& clip, float peak) {
  Samples s = clip ? clip->samples : Samples{};
  scaleToPeak(s, peak);
  return finish(std::move(name), std::move(s));
}


// Only the name goes to the cache, not the recipe, so different recipes need different names.
AudioClip cachedClip(std::string name, const std::function<AudioClip()>& make) {
  const AssetCache& cache = AssetCache::global();
  auto data = std::make_shared<AudioClipData>();
  if (cache.loadSamples(name, data->samples)) {
    data->name = std::move(name);
    return data;
  }
  AudioClip made = make();
  // A failed make is handed back as null and is not stored.
  if (!made) return made;
  cache.storeSamples(name, made->samples);
  if (made->name == name) return made;
  data->name = std::move(name);
  // The made clip is const and bears another name, so its samples are copied into a clip with the
  // requested one.
  data->samples = made->samples;
  return data;
}

}  // namespace engine
