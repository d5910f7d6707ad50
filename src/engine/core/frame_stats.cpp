#include "engine/core/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#endif

namespace engine {

void FrameStats::record(double seconds, bool drawn) {
  times_.push_back(static_cast<float>(seconds));
  if (drawn) ++drawn_;
}

double FrameStats::percentile(double p) const {
  if (times_.empty()) return 0;
  // The nearest-rank percentile: the smallest time that at least p of the frames do not exceed.
  std::vector<float> sorted = times_;
  const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
  const size_t index = std::clamp<size_t>(rank, 1, sorted.size()) - 1;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index), sorted.end());
  return sorted[index];
}

double FrameStats::worstSeconds() const {
  return times_.empty() ? 0 : *std::max_element(times_.begin(), times_.end());
}

std::string FrameStats::report() const {
  char text[512];
  std::snprintf(text, sizeof text,
                "stats: frames %llu (drawn %llu, skipped %llu)\n"
                "stats: frame time median %.3f ms, 99th percentile %.3f ms, worst %.3f ms\n"
                "stats: peak memory %.1f MB\n",
                static_cast<unsigned long long>(frames()), static_cast<unsigned long long>(framesDrawn()),
                static_cast<unsigned long long>(framesSkipped()), medianSeconds() * 1e3, percentile99Seconds() * 1e3,
                worstSeconds() * 1e3, static_cast<double>(peakMemoryBytes()) / (1024.0 * 1024.0));
  return text;
}

uint64_t FrameStats::peakMemoryBytes() {
#if defined(__unix__) || defined(__APPLE__)
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
#if defined(__APPLE__)
  return static_cast<uint64_t>(usage.ru_maxrss);  // bytes there
#else
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
#endif
#else
  return 0;
#endif
}

}  // namespace engine
