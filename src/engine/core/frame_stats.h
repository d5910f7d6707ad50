// FrameStats: what the frames of a run cost, for the `--stats` report printed at exit: the time
// each frame took to run and draw (the wait for the next frame left out), how many frames were
// drawn and how many were left undrawn because nothing on them changed, and the process's peak
// memory.
//
// The times are kept as a histogram of fixed size, so a run of any length costs the same memory
// (about 140 KB, taken at the first frame): buckets a 512th of a power of two wide, from 60 ns
// to 34 minutes, each counting its frames and keeping the longest of them. A percentile is the
// longest frame of the bucket holding it: a time that was measured, at most 0.2% above the
// exact nearest-rank value (exact while no two frames share a bucket). The worst is exact.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FrameStats {
 public:
  // One frame: `seconds` of work, drawn or not. Allocates only at the first frame.
  void record(double seconds, bool drawn);

  uint64_t frames() const { return frames_; }
  uint64_t framesDrawn() const { return drawn_; }
  uint64_t framesSkipped() const { return frames() - drawn_; }
  // Over every recorded frame, in seconds; 0 with none.
  double medianSeconds() const { return percentile(0.5); }
  double percentile99Seconds() const { return percentile(0.99); }
  double worstSeconds() const { return worst_; }

  // The report's lines, ending with a newline.
  std::string report() const;

  // The most memory the process has held so far (resident), in bytes; 0 where unknown.
  static uint64_t peakMemoryBytes();

 private:
  struct Bucket {
    uint32_t count = 0;  // a bucket fills after 4 billion frames, two years at 60 a second
    float longest = 0;
  };
  double percentile(double p) const;
  std::vector<Bucket> buckets_;  // empty until the first frame
  uint64_t frames_ = 0;
  uint64_t drawn_ = 0;
  float worst_ = 0;
};

}  // namespace engine
