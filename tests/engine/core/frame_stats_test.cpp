#include "engine/core/frame_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

// Every allocation of this test program is counted, to show what recording frames costs.
namespace {
std::atomic<long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace engine {
namespace {

TEST(FrameStatsTest, MedianPercentileWorstAndDrawnCounts) {
  FrameStats stats;
  EXPECT_EQ(stats.medianSeconds(), 0);
  EXPECT_EQ(stats.worstSeconds(), 0);
  // 200 frames of 1 ms to 200 ms, recorded out of order; every fourth one drawn.
  for (int i = 0; i < 200; ++i) {
    const int ms = (i * 73) % 200 + 1;
    stats.record(ms / 1000.0, i % 4 == 0);
  }
  EXPECT_EQ(stats.frames(), 200u);
  EXPECT_EQ(stats.framesDrawn(), 50u);
  EXPECT_EQ(stats.framesSkipped(), 150u);
  EXPECT_NEAR(stats.medianSeconds(), 0.100, 1e-6);
  EXPECT_NEAR(stats.percentile99Seconds(), 0.198, 1e-6);
  EXPECT_NEAR(stats.worstSeconds(), 0.200, 1e-6);
  const std::string report = stats.report();
  EXPECT_NE(report.find("frames 200 (drawn 50, skipped 150)"), std::string::npos) << report;
  EXPECT_NE(report.find("median 100.000 ms, 99th percentile 198.000 ms, worst 200.000 ms"), std::string::npos) << report;
  EXPECT_NE(report.find("peak memory"), std::string::npos) << report;
  EXPECT_GT(FrameStats::peakMemoryBytes(), 1u << 20) << "a running test holds more than a megabyte";
}

TEST(FrameStatsTest, MemoryStaysFlatHoweverLongTheRun) {
  // A long run with --stats: after its first frame, recording takes no more memory, however
  // many frames follow (a thousand headless matches are some ten million).
  FrameStats stats;
  stats.record(0.001, true);
  const long before = gAllocations;
  for (int i = 0; i < 2'000'000; ++i) stats.record(0.0005 + (i % 1000) * 1e-5, i % 2 == 0);
  EXPECT_EQ(gAllocations - before, 0) << "allocations while recording";
  EXPECT_EQ(stats.frames(), 2'000'001u);
  EXPECT_EQ(stats.framesDrawn(), 1'000'001u);
}

TEST(FrameStatsTest, PercentilesOfALongRunAreMeasuredTimesCloseToTheExactOnes) {
  // Frame times spread over four orders of magnitude, as a run with loading hitches has.
  std::mt19937 generator(7);
  std::lognormal_distribution<double> seconds(std::log(0.004), 1.2);
  FrameStats stats;
  std::vector<float> all;
  for (int i = 0; i < 200'000; ++i) {
    const double t = seconds(generator);
    stats.record(t, true);
    all.push_back(static_cast<float>(t));
  }
  std::sort(all.begin(), all.end());
  const auto exact = [&all](double p) {
    return all[static_cast<size_t>(std::ceil(p * static_cast<double>(all.size()))) - 1];
  };
  for (const auto& [p, reported] : {std::pair{0.5, stats.medianSeconds()}, std::pair{0.99, stats.percentile99Seconds()}}) {
    SCOPED_TRACE(p);
    EXPECT_GE(reported, exact(p)) << "never reads better than it was";
    EXPECT_LE(reported, exact(p) * (1 + 1.0 / 512)) << "within the bucket's width";
    EXPECT_TRUE(std::binary_search(all.begin(), all.end(), static_cast<float>(reported))) << "a measured time";
  }
  EXPECT_EQ(stats.worstSeconds(), all.back());
  // Times out of any sensible range still count, without harm.
  stats.record(0, false);
  stats.record(-1, false);
  stats.record(1e6, false);
  EXPECT_EQ(stats.frames(), 200'003u);
  EXPECT_EQ(stats.worstSeconds(), 1e6);
}

}  // namespace
}  // namespace engine
