#include "engine/core/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#endif

namespace engine {
namespace {

// A bucket is a time's float exponent and the top kMantissaBits of its mantissa: each power of
// two is cut into 2^kMantissaBits buckets of equal width.
constexpr int kMantissaBits = 9;
constexpr int kSmallestExponent = -24;  // 2^-24 s, about 60 ns; shorter times share bucket 0
constexpr int kLargestExponent = 11;    // up to 2^11 s; longer times share the last bucket
constexpr uint32_t kBucketCount = (kLargestExponent - kSmallestExponent) << kMantissaBits;

uint32_t bucketOf(float seconds) {
  // Not above 0 (or not a number): the shortest bucket.
  if (!(seconds > 0)) return 0;
  uint32_t bits = 0;
  std::memcpy(&bits, &seconds, sizeof bits);
  // The float's biased exponent and leading mantissa bits, in that order, grow with its value.
  constexpr uint32_t kFirst = static_cast<uint32_t>(127 + kSmallestExponent) << kMantissaBits;
  const uint32_t index = bits >> (23 - kMantissaBits);
  if (index < kFirst) return 0;
  return std::min(index - kFirst, kBucketCount - 1);
}

}  // namespace

void FrameStats::record(double seconds, bool drawn) {
  if (buckets_.empty()) buckets_.resize(kBucketCount);
  const auto time = static_cast<float>(seconds);
  Bucket& bucket = buckets_[bucketOf(time)];
  ++bucket.count;
  bucket.longest = std::max(bucket.longest, time);
  worst_ = std::max(worst_, time);
  ++frames_;
  if (drawn) ++drawn_;
}

double FrameStats::percentile(double p) const {
  if (frames_ == 0) return 0;
  // The nearest-rank percentile: the smallest time that at least p of the frames do not exceed,
  // here the longest frame of the bucket where the count reaches that rank.
  const auto rank = std::clamp<uint64_t>(static_cast<uint64_t>(std::ceil(p * static_cast<double>(frames_))), 1, frames_);
  uint64_t seen = 0;
  for (const Bucket& bucket : buckets_) {
    seen += bucket.count;
    if (seen >= rank) return bucket.longest;
  }
  return worst_;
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
