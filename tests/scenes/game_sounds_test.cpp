// The match's sounds made a step at a time (as a page without threads makes them while the set-up
// is open: a short clip or a part of a crowd's a step) land in the asset cache under the names the
// match reads them by, with the samples they have made in one go.
#include "scenes/game_sounds.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/core/asset_cache.h"

namespace {

TEST(GameSounds, MadeOneClipAtATimeTheyAreWhatTheMatchReads) {
  engine::AssetCache& cache = engine::AssetCache::global();
  cache.close();
  EXPECT_FALSE(scenes::makeGameSoundStep()) << "with nowhere to keep it, nothing is made ahead";

  // Of this process: another test run on the machine must not clear it under this one.
  const std::string folder = ::testing::TempDir() + "game_sounds_test_" + std::to_string(getpid());
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(cache.open(folder, "art 1"));
  int steps = 0;
  while (scenes::makeGameSoundStep()) ++steps;
  // Thirteen clips, six of them crowds in many steps each.
  EXPECT_GT(steps, 13 + 6 * 20);
  EXPECT_FALSE(scenes::makeGameSoundStep()) << "each clip is made once";

  // A crowd made in steps is the crowd made whole.
  std::vector<float> chant;
  ASSERT_TRUE(cache.loadSamples("game/crowd-chant-2", chant));
  EXPECT_TRUE(chant == engine::crowd("game/crowd-chant-2", 6.0f, 22)->samples);
  // And the final whistle, made a blast a step, is its three blasts one after the other.
  std::vector<float> whistle;
  ASSERT_TRUE(cache.loadSamples("game/finish-whistle", whistle));
  const engine::AudioClip blasts = engine::concatenate(
      "", {engine::whistle("", 0.35f, true), engine::whistle("", 0.35f, true), engine::whistle("", 1.1f, true)}, 0.12f);
  EXPECT_TRUE(whistle == blasts->samples);

  // A clip the match holds is the one in the cache: put a mark in place of the last cheer.
  std::vector<float> cheer;
  ASSERT_TRUE(cache.loadSamples("game/cheer-2", cheer));
  EXPECT_GT(cheer.size(), 1000u);
  const std::vector<float> mark{0.25f, -0.5f, 0.125f};
  cache.storeSamples("game/cheer-2", mark);
  const scenes::GameSounds& sounds = scenes::gameSounds();
  ASSERT_EQ(sounds.goalHappenedSfx.size(), 2u);
  EXPECT_EQ(sounds.goalHappenedSfx[1]->samples, mark);
  EXPECT_EQ(sounds.crowdChants.size(), 4u);
  EXPECT_EQ(sounds.goalSfx.size(), 3u);
  for (const engine::AudioClip* clip : {&sounds.startWhistle, &sounds.finishWhistle, &sounds.railKnock, &sounds.pieceClick})
    EXPECT_TRUE(*clip && !(*clip)->samples.empty());

  cache.close();
  std::filesystem::remove_all(folder);
}

}  // namespace
