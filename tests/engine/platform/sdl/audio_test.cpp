/*
 * Exercises the SDL audio device through the `AudioDevice` interface: starting and stopping
 * voices, reusing channels, converting clips and clamping the master volume. The fixture opens a
 * new device for each test and also keeps a pointer to its concrete type, for the conversion count
 * the tests read from it. The last test stands outside the fixture because it needs opening to
 * fail, and checks the silent fallback and its log line.
 */
#include "engine/platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Runs without speakers: the dummy driver mixes in real time and plays to nowhere (ctest sets it;
// this keeps a direct run of the test the same).
class SdlAudioTest : public ::testing::Test {
 protected:
  // The final 0 keeps a driver already set in the environment; "dummy" only fills the gap.
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
  void SetUp() override {
    device_ = SdlAudioDevice::createAudioDevice();
    // The cast gives null when the factory fell back to another device type, and the assertion
    // then keeps the test body from running.
    sdl_ = dynamic_cast<SdlAudioDevice*>(device_.get());
    ASSERT_NE(sdl_, nullptr) << "the dummy audio driver should open";
  }
  std::unique_ptr<AudioDevice> device_;
  SdlAudioDevice* sdl_ = nullptr;
};

// Five seconds outlasts the checks, so a voice that reads as stopped was stopped by the test and
// did not run out.
AudioClip longTone(const char* name) { return tone(name, 440, 5.0f, 0.2f, Envelope{}); }

TEST_F(SdlAudioTest, PlayStopAndStaleVoices) {
  const AudioClip clip = longTone("long");
  const VoiceId first = device_->play(clip, 1);
  ASSERT_NE(first, 0u);
  EXPECT_TRUE(device_->isPlaying(first));
  device_->stop(first);
  EXPECT_FALSE(device_->isPlaying(first));
  // The freed channel plays the next voice; the old id must not claim it.
  const VoiceId second = device_->play(clip, 0.5f);
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first);
  EXPECT_TRUE(device_->isPlaying(second));
  EXPECT_FALSE(device_->isPlaying(first));
  device_->stop(first);  // stopping a stale id leaves the new voice alone
  EXPECT_TRUE(device_->isPlaying(second));
  EXPECT_FALSE(device_->isPlaying(0));
}

TEST_F(SdlAudioTest, EachClipIsConvertedOnce) {
  const AudioClip a = click("a", 1), b = click("b", 2);
  device_->play(a, 1);
  device_->play(a, 1);
  device_->play(a, 1);
  EXPECT_EQ(sdl_->convertedClips(), 1u);
  device_->play(b, 1);
  EXPECT_EQ(sdl_->convertedClips(), 2u);
}

TEST_F(SdlAudioTest, NothingToPlayGivesNoVoice) {
  EXPECT_EQ(device_->play(nullptr, 1), 0u);
  EXPECT_EQ(device_->play(silence("empty", 0), 1), 0u);
}

TEST_F(SdlAudioTest, AShortClipStopsPlayingByItself) {
  // The wait below gives up after 400 polls of 10 ms, about 4 seconds, so a stuck voice fails the
  // test instead of hanging it.
  const VoiceId voice = device_->play(tap("tap"), 1);
  ASSERT_NE(voice, 0u);
  // Wait for the mixer to get through 50 ms of sound (generously, for a loaded machine).
  for (int i = 0; i < 400 && device_->isPlaying(voice); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(device_->isPlaying(voice));
}

TEST_F(SdlAudioTest, RunsOutOfChannelsGracefully) {
  const AudioClip clip = longTone("many");
  std::vector<VoiceId> voices;
  for (int i = 0; i < SdlAudioDevice::kChannels + 8; ++i) voices.push_back(device_->play(clip, 0.1f));
  for (int i = 0; i < SdlAudioDevice::kChannels; ++i) EXPECT_NE(voices[static_cast<size_t>(i)], 0u);
  for (size_t i = SdlAudioDevice::kChannels; i < voices.size(); ++i) EXPECT_EQ(voices[i], 0u);
  // The last eight ids are 0, so this also checks that stopping "no voice" is harmless.
  for (VoiceId v : voices) device_->stop(v);
  for (VoiceId v : voices) EXPECT_FALSE(device_->isPlaying(v));
}

TEST_F(SdlAudioTest, MasterVolumeIsClamped) {
  device_->setMasterVolume(2);
  EXPECT_EQ(device_->masterVolume(), 1);
  device_->setMasterVolume(-1);
  EXPECT_EQ(device_->masterVolume(), 0);
  device_->setMasterVolume(0.25f);
  EXPECT_EQ(device_->masterVolume(), 0.25f);
}

TEST(SdlAudioWithoutDevice, FallsBackToSilenceWithOneInfoLine) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied because a later `setenv` may invalidate the pointer `getenv` returned.
  const std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::vector<std::string> lines;
  log::setCapture([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Info) lines.emplace_back(line);
  });
  const std::unique_ptr<AudioDevice> device = SdlAudioDevice::createAudioDevice();
  // The capture refers to the local `lines`, so it is removed before any assertion can return
  // early; the driver variable is restored early for the same reason, as later tests share the
  // environment.
  log::setCapture({});
  if (previous) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
  ASSERT_NE(device, nullptr);
  EXPECT_NE(dynamic_cast<NullAudioDevice*>(device.get()), nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "audio: no sound device, running silent");
}

}  // namespace
}  // namespace engine
