// The match's pictures and sounds as a page without threads makes them while the set-up is open:
// a step at a time on the frame's thread (TextureLibrary::paintSteps). A tap waits for the step
// under way, so the longest step is the figure that matters (longest_step_ms, and which picture it
// was in the label); all_ms is the whole on one thread. For comparison: the board in one go as the
// desktop paints it (its bands on all cores), and the crowd's longest clip made whole. Nothing is
// read from or stored in the asset cache (none is open).
//
// A phone's browser at CPU 4x takes about 5-7 times these figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/image.h"
#include "profile/profile_keys.h"
#include "scenes/game_art.h"
#include "scenes/match_assets_ahead.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

std::vector<engine::TextureId> matchPictures() {
  engine::MemoryPreferenceStore store;
  store.setInt(profile::kPlayerFlag, 3);
  store.setInt(profile::kOpponentFlag, 17);
  store.setInt(profile::kPlayer2Flag, 17);
  return scenes::matchPictures(store);
}

// Paints `ids` afresh a step at a time; the longest step and the whole.
void paintInSteps(benchmark::State& state, std::span<const engine::TextureId> ids) {
  engine::TextureLibrary& library = engine::TextureLibrary::global();
  double longest = 0, all = 0;
  size_t steps = 0;
  std::string longestIn;
  for (auto _ : state) {
    for (const engine::TextureId id : ids) library.releasePixels(id);
    const auto began = Clock::now();
    for (const engine::TextureId id : ids) {
      auto last = Clock::now();
      library.paintSteps(std::span(&id, 1), [&] {
        const double ms = msSince(last);
        if (ms > longest) {
          longest = ms;
          longestIn = std::string(library.name(id));
        }
        ++steps;
        last = Clock::now();
        return false;
      });
    }
    all = msSince(began);
  }
  state.counters["longest_step_ms"] = longest;
  state.counters["all_ms"] = all;
  state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  state.SetLabel("longest in " + longestIn);
}

void BM_BoardInSteps(benchmark::State& state) {
  const engine::TextureId board = scenes::gameArt().board;
  paintInSteps(state, std::span(&board, 1));
}
BENCHMARK(BM_BoardInSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MatchPicturesInSteps(benchmark::State& state) {
  const std::vector<engine::TextureId> ids = matchPictures();
  paintInSteps(state, ids);
}
BENCHMARK(BM_MatchPicturesInSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The desktop's way: the board whole, its wood's bands on all cores.
void BM_BoardInOneGo(benchmark::State& state) {
  engine::TextureLibrary& library = engine::TextureLibrary::global();
  const engine::TextureId board = scenes::gameArt().board;
  for (auto _ : state) {
    library.releasePixels(board);
    benchmark::DoNotOptimize(library.image(board));
  }
}
BENCHMARK(BM_BoardInOneGo)->Unit(benchmark::kMillisecond)->Iterations(5);

// The longest of the match's clips (a six-second chant) in steps: the longest step and the whole.
void BM_CrowdChantInSteps(benchmark::State& state) {
  double longest = 0;
  size_t steps = 0;
  for (auto _ : state) {
    engine::ClipSteps chant = engine::crowdInSteps("bench/chant", 6.0f, 11);
    steps = 0;
    while (!chant.done()) {
      const auto began = Clock::now();
      chant.step();
      longest = std::max(longest, msSince(began));
      ++steps;
    }
    benchmark::DoNotOptimize(chant.finish());
  }
  state.counters["longest_step_ms"] = longest;
  state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_CrowdChantInSteps)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same chant made whole.
void BM_CrowdChantWhole(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(engine::crowd("bench/chant", 6.0f, 11));
}
BENCHMARK(BM_CrowdChantWhole)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
