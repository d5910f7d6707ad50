#include "engine/core/frame_stats.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine
