/*
 * Keeps a list of parts and a position in it (next_ and at_), which step advances by one range and
 * finish runs to the end. The two can be mixed: finish resumes in the middle of a loop that step
 * has begun. Work must not add parts to its own list while running, as both hold a reference into
 * parts_.
 */
#include "engine/core/step_list.h"

#include <algorithm>

#include "engine/core/background.h"

namespace engine {

StepList& StepList::then(std::function<void()> work) {
  parts_.push_back(Part{std::move(work), nullptr, 1, 1, 0, false});
  return *this;
}

StepList& StepList::thenRanges(size_t count, size_t perStep, std::function<void(size_t, size_t)> work) {
  // An empty loop adds no part. A perStep of at least 1 keeps stepCount from dividing by zero and
  // step from standing still.
  if (count > 0) parts_.push_back(Part{nullptr, std::move(work), count, std::max<size_t>(perStep, 1), 0, false});
  return *this;
}

StepList& StepList::thenIndependent(size_t count, size_t perStep, size_t splitAt,
                                    std::function<void(size_t, size_t)> work) {
  if (count > 0) parts_.push_back(Part{nullptr, std::move(work), count, std::max<size_t>(perStep, 1), splitAt, true});
  return *this;
}

size_t StepList::stepCount() const {
  size_t steps = 0;
  // Rounds up: 10 items at 4 a step make 3 steps.
  for (const Part& p : parts_) steps += p.once ? 1 : (p.count + p.perStep - 1) / p.perStep;
  return steps;
}

void StepList::step() {
  if (done()) return;
  Part& p = parts_[next_];
  ++done_;
  if (p.once) {
    p.once();
    ++next_;
    return;
  }
  const size_t end = std::min(p.count, at_ + p.perStep);
  p.ranges(at_, end);
  at_ = end;
  if (at_ >= p.count) {
    at_ = 0;
    ++next_;
  }
}

void StepList::finish() {
  for (; next_ < parts_.size(); ++next_) {
    Part& p = parts_[next_];
    if (p.once) {
      p.once();
      continue;
    }
    const size_t begin = at_, left = p.count - at_;
    // Reset now so that the next part starts from its first item.
    at_ = 0;
    // At least 8 items a thread: starting one costs tens of microseconds.
    const size_t bands = !p.independent || left < p.splitAt ? 1 : std::min<size_t>(hardwareWorkers(), std::max<size_t>(1, left / 8));
    if (bands <= 1) {
      p.ranges(begin, p.count);
      continue;
    }
    // Neighbouring bands share a bound, so no item is missed or done twice: 100 items in 3 bands
    // split at 33 and 66.
    runOnWorkers(static_cast<unsigned>(bands), [&](unsigned band) {
      p.ranges(begin + left * band / bands, begin + left * (band + 1) / bands);
    });
  }
  done_ = stepCount();
}

}  // namespace engine
