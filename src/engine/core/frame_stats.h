// FrameStats: what the frames of a run cost, for the `--stats` report printed at exit: the time
// each frame took to run and draw (the wait for the next frame left out), how many frames were
// drawn and how many were left undrawn because nothing on them changed, and the process's peak
// memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FrameStats {
 public:
  // One frame: `seconds` of work, drawn or not.
  void record(double seconds, bool drawn);

  uint64_t frames() const { return times_.size(); }
  uint64_t framesDrawn() const { return drawn_; }
  uint64_t framesSkipped() const { return frames() - drawn_; }
  // Over every recorded frame, in seconds; 0 with none.
  double medianSeconds() const { return percentile(0.5); }
  double percentile99Seconds() const { return percentile(0.99); }
  double worstSeconds() const;

  // The report's lines, ending with a newline.
  std::string report() const;

  // The most memory the process has held so far (resident), in bytes; 0 where unknown.
  static uint64_t peakMemoryBytes();

 private:
  double percentile(double p) const;
  std::vector<float> times_;
  uint64_t drawn_ = 0;
};

}  // namespace engine
