/*
 * Resumes waiting coroutines and fires delayed calls in per-frame passes, judging waits by the
 * number last given to setCurrentTaskFrame. Cancelling only marks an entry; sweep frees it once
 * passDepth_ is back to zero, so code called from a pass may cancel work, its own included. The
 * update pass resumes tasks before it fires delayed calls.
 */
#include "engine/tasks/task_scheduler.h"

#include <algorithm>

namespace engine {

namespace {
thread_local uint64_t gTaskFrame = 0;
// Timed waits are summed in doubles; the margin keeps 90 frames of 1/60 s equal to 1.5 s.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

uint64_t currentTaskFrame() { return gTaskFrame; }
void setCurrentTaskFrame(uint64_t frame) { gTaskFrame = frame; }

TaskScheduler::~TaskScheduler() {
  for (Entry& e : tasks_)
    if (e.handle) e.handle.destroy();
}

void TaskScheduler::adopt(Task task, const Component* owner) {
  Task::Handle h = task.release();
  if (!h) return;
  // Tasks start eagerly, so one that met no wait is finished already; it stays suspended at its
  // end and must be destroyed by hand.
  if (h.done()) {
    h.destroy();
    return;
  }
  tasks_.push_back({h, owner});
}

void TaskScheduler::invokeAfter(const Component* owner, std::string name, double seconds,
                                std::function<void()> fn) {
  invokes_.push_back({owner, std::move(name), seconds, currentTaskFrame(), std::move(fn)});
}

void TaskScheduler::cancelInvoke(const Component* owner, const std::string& name) {
  for (Invoke& i : invokes_)
    if (i.owner == owner && i.name == name) i.cancelled = true;
}

bool TaskScheduler::isInvoking(const Component* owner, const std::string& name) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const Invoke& i) {
    return !i.cancelled && i.owner == owner && i.name == name;
  });
}

void TaskScheduler::cancelOwnedBy(const Component* owner) {
  for (Entry& e : tasks_)
    if (e.owner == owner && e.handle) e.handle.promise().cancelled = true;
  for (Invoke& i : invokes_)
    if (i.owner == owner) i.cancelled = true;
  // Inside a pass the caller may be the very task being cancelled, whose frame must outlive this
  // call.
  if (passDepth_ == 0) sweep();
}

bool TaskScheduler::readyInUpdatePass(Task::promise_type& p, double scaledDelta, double realDelta) const {
  if (p.waitFrame >= currentTaskFrame()) return false;  // began this frame: counts from the next
  switch (p.wait) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::ScaledSeconds:
      // Begun in frame 10 with 0.05 s and frames of 0.02 s: 0.03 left in frame 11, 0.01 in 12,
      // resumed in 13.
      p.remaining -= scaledDelta;
      return p.remaining <= kTimeEpsilon;
    case WaitKind::RealSeconds:
      p.remaining -= realDelta;
      return p.remaining <= kTimeEpsilon;
    default:
      return false;
  }
}

void TaskScheduler::resumeReady(bool endOfFrame, double scaledDelta, double realDelta) {
  ++passDepth_;
  // Work on a snapshot: tasks started or re-suspended during the pass wait for the next one.
  scratch_.assign(tasks_.begin(), tasks_.end());
  for (Entry& e : scratch_) {
    Task::promise_type& p = e.handle.promise();
    // A task resumed earlier in this pass may have cancelled this one.
    if (p.cancelled || e.handle.done()) continue;
    const bool ready = endOfFrame ? (p.wait == WaitKind::EndOfFrame)
                                  : readyInUpdatePass(p, scaledDelta, realDelta);
    if (!ready) continue;
    // Cleared before resuming, because the task's next co_await writes its new wait here.
    p.wait = WaitKind::None;
    e.handle.resume();
  }
  scratch_.clear();
  --passDepth_;
  if (passDepth_ == 0) sweep();
}

void TaskScheduler::runUpdatePass(double scaledDelta, double realDelta) {
  resumeReady(false, scaledDelta, realDelta);

  ++passDepth_;
  const uint64_t frame = currentTaskFrame();
  // Index loop: a delayed call may schedule further calls.
  for (size_t i = 0; i < invokes_.size(); ++i) {
    // Calls added during this loop carry the current frame, so they are skipped until the next.
    if (invokes_[i].cancelled || invokes_[i].frame >= frame) continue;
    invokes_[i].remaining -= scaledDelta;
    if (invokes_[i].remaining > kTimeEpsilon) continue;
    // Marked before the call, so isInvoking no longer counts this entry inside it.
    invokes_[i].cancelled = true;
    // Moved out because a call that schedules another may reallocate invokes_ and destroy the
    // function while it runs.
    std::function<void()> fn = std::move(invokes_[i].fn);
    fn();
  }
  --passDepth_;
  if (passDepth_ == 0) sweep();
}

void TaskScheduler::runEndOfFramePass() { resumeReady(true, 0, 0); }

void TaskScheduler::sweep() {
  std::erase_if(tasks_, [](Entry& e) {
    if (!e.handle.done() && !e.handle.promise().cancelled) return false;
    e.handle.destroy();
    return true;
  });
  std::erase_if(invokes_, [](const Invoke& i) { return i.cancelled; });
}

size_t TaskScheduler::taskCount() const {
  // Mid-pass, ended entries are still in the list, so they are filtered out here.
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const Entry& e) {
    return !e.handle.done() && !e.handle.promise().cancelled;
  }));
}

size_t TaskScheduler::invokeCount() const {
  return static_cast<size_t>(
      std::count_if(invokes_.begin(), invokes_.end(), [](const Invoke& i) { return !i.cancelled; }));
}

}  // namespace engine
