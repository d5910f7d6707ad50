#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace engine {
namespace {

float peakOf(const AudioClip& clip) {
  float peak = 0;
  for (float v : clip->samples) peak = std::max(peak, std::abs(v));
  return peak;
}

float rmsOf(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

// Zero crossings per second: a rough pitch meter.
float crossingsPerSecond(const std::vector<float>& s, size_t from, size_t to) {
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
  return static_cast<float>(crossings) * kSampleRate / static_cast<float>(to - from);
}

struct MakerCase {
  const char* name;
  std::function<AudioClip(uint32_t seed)> make;
  float minSeconds, maxSeconds;
  bool seeded;
};

const std::vector<MakerCase>& makers() {
  static const std::vector<MakerCase> kCases = {
      {"click", [](uint32_t s) { return click("click", s); }, 0.04f, 0.1f, true},
      {"knock", [](uint32_t s) { return knock("knock", s); }, 0.15f, 0.4f, true},
      {"pocket", [](uint32_t s) { return pocketDrop("pocket", s); }, 0.3f, 0.6f, true},
      {"coins", [](uint32_t s) { return coins("coins", s); }, 0.5f, 1.0f, true},
      {"crowd", [](uint32_t s) { return crowd("crowd", 2.5f, s); }, 2.5f, 2.5f, true},
      {"noise", [](uint32_t s) { return noiseBurst("noise", 0.2f, 0.5f, 3000, s); }, 0.2f, 0.2f, true},
      {"whistle", [](uint32_t) { return whistle("whistle", 0.8f, true); }, 0.8f, 0.8f, false},
      {"tap", [](uint32_t) { return tap("tap"); }, 0.03f, 0.08f, false},
  };
  return kCases;
}

TEST(Synth, EveryMakerGivesAFiniteAudibleClipInRange) {
  for (const MakerCase& c : makers()) {
    SCOPED_TRACE(c.name);
    const AudioClip clip = c.make(1);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, c.name);
    EXPECT_GE(clip->seconds(), c.minSeconds - 1e-3f);
    EXPECT_LE(clip->seconds(), c.maxSeconds + 1e-3f);
    for (float v : clip->samples) {
      ASSERT_TRUE(std::isfinite(v));
      ASSERT_LE(std::abs(v), 1.0f);
    }
    EXPECT_GT(peakOf(clip), 0.3f);  // loud enough to hear
    // Starts from rest (no click at the first sample) or with the hit itself, and ends quiet.
    EXPECT_LT(std::abs(clip->samples.back()), 0.02f);
  }
}

TEST(Synth, SeedsAreDeterministicAndDistinct) {
  for (const MakerCase& c : makers()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.make(3)->samples, c.make(3)->samples);
    if (c.seeded) {
      EXPECT_NE(c.make(3)->samples, c.make(4)->samples);
    }
  }
}

TEST(Synth, ToneHasItsPitchAndEnvelope) {
  const AudioClip clip = tone("a", 440, 1.0f, 0.5f, Envelope{0.1f, 0.1f, 0.5f, 0.2f});
  ASSERT_EQ(clip->samples.size(), static_cast<size_t>(kSampleRate));
  const auto& s = clip->samples;
  EXPECT_NEAR(crossingsPerSecond(s, 0, s.size()), 880, 10);
  EXPECT_NEAR(peakOf(clip), 0.5f, 0.01f);
  EXPECT_NEAR(std::abs(s[0]), 0.0f, 1e-6f);
  // Sustain is half the peak: RMS of a sine at 0.25 amplitude.
  EXPECT_NEAR(rmsOf(s, kSampleRate / 4, kSampleRate / 2), 0.25f / std::sqrt(2.0f), 0.01f);
  EXPECT_LT(rmsOf(s, s.size() - 200, s.size()), 0.01f);
}

TEST(Synth, ToneWaveformsDiffer) {
  const Envelope flat{0, 0, 1, 0};
  const AudioClip sine = tone("s", 200, 0.1f, 1, flat, Waveform::Sine);
  const AudioClip square = tone("q", 200, 0.1f, 1, flat, Waveform::Square);
  // A square wave carries more energy than a sine of the same peak.
  EXPECT_GT(rmsOf(square->samples, 0, square->samples.size()), rmsOf(sine->samples, 0, sine->samples.size()) * 1.3f);
}

TEST(Synth, ClickIsBrighterThanKnock) {
  const AudioClip c = click("c", 1), k = knock("k", 1);
  EXPECT_GT(crossingsPerSecond(c->samples, 0, c->samples.size() / 2),
            3 * crossingsPerSecond(k->samples, 0, k->samples.size() / 2));
}

TEST(Synth, WhistleSitsNearThreeKilohertzAndTrillWarbles) {
  const AudioClip steady = whistle("w", 1.0f, false);
  const AudioClip trill = whistle("t", 1.0f, true);
  const auto& s = steady->samples;
  EXPECT_NEAR(crossingsPerSecond(s, 4410, 40000) / 2, 3150, 300);
  // The trill chops the tone: its short-time loudness varies far more than the steady blast's.
  auto loudnessSpread = [](const std::vector<float>& x) {
    float lo = 1e9f, hi = 0;
    for (size_t from = 4410; from + 441 < 40000; from += 441) {
      const float r = rmsOf(x, from, from + 441);
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
    return hi / std::max(lo, 1e-6f);
  };
  EXPECT_GT(loudnessSpread(trill->samples), 2 * loudnessSpread(s));
}

TEST(Synth, MixAndConcatenatePlaceClipsInTime) {
  const AudioClip a = tone("a", 300, 0.1f, 0.4f, Envelope{0, 0, 1, 0});
  const AudioClip b = tone("b", 300, 0.1f, 0.4f, Envelope{0, 0, 1, 0});
  const AudioClip joined = concatenate("ab", {a, nullptr, b}, 0.05f);
  EXPECT_EQ(joined->samples.size(), a->samples.size() * 2 + static_cast<size_t>(0.05f * kSampleRate + 0.5f));
  EXPECT_EQ(rmsOf(joined->samples, a->samples.size(), a->samples.size() + 2000), 0.0f);

  const AudioClip mixed = mixClips("m", {{a, 0, 1}, {b, 0, 1}, {a, 0.2f, 0.5f}, {nullptr, 5, 1}});
  EXPECT_EQ(mixed->samples.size(), static_cast<size_t>(0.2f * kSampleRate + 0.5f) + a->samples.size());
  EXPECT_NEAR(peakOf(mixed), 0.8f, 0.01f);  // in phase: the two add
  // Loud parts are clamped, never wrapped.
  const AudioClip loud = mixClips("loud", {{a, 0, 2}, {b, 0, 2}});
  EXPECT_FLOAT_EQ(peakOf(loud), 1.0f);
  EXPECT_NEAR(peakOf(normalized("n", a, 0.9f)), 0.9f, 1e-4f);
  EXPECT_EQ(peakOf(normalized("z", silence("s", 0.1f), 0.9f)), 0.0f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The crowd made in steps (as a page without threads makes it, a few milliseconds a frame) has
// the samples it has made in one go, however many steps were done before the rest in one go.
TEST(Synth, TheCrowdInStepsIsTheCrowdInOneGo) {
  const AudioClip whole = crowd("crowd", 2.5f, 7);
  ClipSteps stepped = crowdInSteps("crowd", 2.5f, 7);
  const size_t count = stepped.stepCount();
  EXPECT_GT(count, 20u) << "a long clip in few steps";
  size_t steps = 0;
  while (!stepped.done()) {
    stepped.step();
    ++steps;
  }
  EXPECT_EQ(steps, count);
  const AudioClip a = stepped.finish();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->name, "crowd");
  EXPECT_EQ(a->samples, whole->samples);
  for (const size_t first : {size_t{1}, count / 3, count - 1}) {
    ClipSteps part = crowdInSteps("crowd", 2.5f, 7);
    for (size_t k = 0; k < first; ++k) part.step();
    EXPECT_EQ(part.finish()->samples, whole->samples) << "finished after " << first << " steps";
  }
}

}  // namespace
}  // namespace engine
