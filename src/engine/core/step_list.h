// StepList: a long piece of work written as steps run in order, so that it can be done in one go
// or a small part at a time. A page without threads (the browser) so paints a picture that takes
// over a second on a phone a few milliseconds a frame, and a tap waits for one step, never for the
// whole of it. The work is the same either way (each step does what it does in one go, in the same
// order), so its result is too.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

class StepList {
 public:
  // One step.
  StepList& then(std::function<void()> work);
  // A loop over [0, count) done `perStep` at a time: `work(begin, end)` for consecutive ranges in
  // order, each its own step. In one go (`finish`) it is one call `work(0, count)`, so a loop
  // carrying state from one item to the next (a filter's memory) gives the same result.
  StepList& thenRanges(size_t count, size_t perStep, std::function<void(size_t begin, size_t end)> work);
  // Like thenRanges, for items independent of each other (the rows of a picture, each reading and
  // writing only its own pixels): in one go the ranges are spread over the machine's cores when
  // there are at least `splitAt` items' worth (below that, threads cost more than they save).
  StepList& thenIndependent(size_t count, size_t perStep, size_t splitAt,
                            std::function<void(size_t begin, size_t end)> work);

  bool done() const { return next_ >= parts_.size(); }
  // Does the next step; nothing once done.
  void step();
  // Does every step left, in one go.
  void finish();
  // Steps in all, and done so far.
  size_t stepCount() const;
  size_t stepsDone() const { return done_; }

 private:
  struct Part {
    std::function<void()> once;                   // a single step, or
    std::function<void(size_t, size_t)> ranges;   // a loop in ranges
    size_t count = 0, perStep = 1, splitAt = 0;
    bool independent = false;
  };
  std::vector<Part> parts_;
  size_t next_ = 0;   // the part under way
  size_t at_ = 0;     // items of a loop part done
  size_t done_ = 0;   // steps done
};

}  // namespace engine
