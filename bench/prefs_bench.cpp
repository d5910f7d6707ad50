// The saved profile on a real file: a set is one committed transaction (target: median at most
// 100 µs), a get a look-up in the values the store keeps in memory (target: median at most
// 5 µs), a match end's four writes one transaction. The profile holds a few hundred
// keys, as a player's does. Besides the mean per call, each run reports the median and the 99th
// percentile of single calls, which show the occasional WAL checkpoint apart from the usual set.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/prefs/preference_store.h"

namespace {

constexpr int kProfileKeys = 300;

// A new folder under the system's temporary folder; empty on failure.
std::string makeFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "carrom-prefs-bench-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

std::vector<std::string> profileKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kProfileKeys; ++i) keys.push_back("stats.match." + std::to_string(i));
  return keys;
}

// Runs `call(i)` once per iteration, timing each call on its own, and reports the median and the
// 99th percentile in microseconds.
template <typename Call>
void runTimed(benchmark::State& state, Call&& call) {
  std::vector<double> micros;
  micros.reserve(1 << 20);
  std::size_t i = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    call(i++);
    const auto end = std::chrono::steady_clock::now();
    if (micros.size() < micros.capacity()) {
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  // The worst single call, and how many took over 2 ms (a frame's budget for a save): a save
  // that folds the log into the file flushes it to disk and shows here. The store folds only
  // every 2048 pages, so these runs of tens of thousands of saves see a few; a sitting of play
  // makes a few hundred saves and sees none.
  state.counters["max_us"] = micros.back();
  state.counters["over_2ms"] = static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 2000.0));
}

void benchProfile(benchmark::State& state, bool sets) {
  const std::string folder = makeFolder();
  if (folder.empty()) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  {
    const auto store = engine::openProfile(folder + "/profile.db");
    if (!store) {
      state.SkipWithError("cannot open a profile");
      return;
    }
    const std::vector<std::string> keys = profileKeys();
    for (int i = 0; i < kProfileKeys; ++i) store->setInt(keys[i], i);
    int64_t checksum = 0;
    if (sets) {
      runTimed(state, [&](std::size_t i) {
        store->setInt(keys[i % keys.size()], static_cast<int32_t>(i));
      });
    } else {
      runTimed(state, [&](std::size_t i) { checksum += store->getInt(keys[i % keys.size()]); });
    }
    benchmark::DoNotOptimize(checksum);
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void BM_ProfileSet(benchmark::State& state) { benchProfile(state, true); }
void BM_ProfileGet(benchmark::State& state) { benchProfile(state, false); }

// What a match end costs the frame it happens in: one transaction raising the wins, the coins
// and the tournament level and setting the result, on a profile of a few hundred keys (target:
// p99 well under a frame's few milliseconds).
void BM_ProfileMatchEnd(benchmark::State& state) {
  const std::string folder = makeFolder();
  if (folder.empty()) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  {
    const auto store = engine::openProfile(folder + "/profile.db");
    if (!store) {
      state.SkipWithError("cannot open a profile");
      return;
    }
    const std::vector<std::string> keys = profileKeys();
    for (int i = 0; i < kProfileKeys; ++i) store->setInt(keys[i], i);
    runTimed(state, [&](std::size_t i) {
      store->transaction([&] {
        store->raiseInt("PlayerWins", 1);
        store->raiseInt("PlayerMoney", 100);
        store->setInt("TorunamentMatchResult", static_cast<int32_t>(i % 2));
        store->raiseInt("TorunamentLevel", 1);
      });
    });
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// Sets wait on the file system, so wall time is what the game feels.
BENCHMARK(BM_ProfileSet)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ProfileGet)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ProfileMatchEnd)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
