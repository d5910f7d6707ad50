// TaskScheduler: runs the frame tasks and delayed calls of the scenes.
//
// Each task and delayed call belongs to a component. `cancelOwnedBy` marks them; a marked task
// is never resumed again and its frame (with its locals) is destroyed after the current pass,
// never from inside its own resumption.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/tasks/task.h"

namespace engine {

class TaskScheduler {
 public:
  TaskScheduler() = default;
  TaskScheduler(const TaskScheduler&) = delete;
  TaskScheduler& operator=(const TaskScheduler&) = delete;
  ~TaskScheduler();

  // Takes the task; a finished or invalid task is destroyed at once.
  void adopt(Task task, const Component* owner);
  // Calls `fn` after `seconds` of scaled time, at the frame's task pass. `name` identifies it
  // for `cancelInvoke`.
  void invokeAfter(const Component* owner, std::string name, double seconds, std::function<void()> fn);
  void cancelInvoke(const Component* owner, const std::string& name);
  bool isInvoking(const Component* owner, const std::string& name) const;

  void cancelOwnedBy(const Component* owner);

  // The frame's pass after the updates: timed waits (scaled and real), next-frame waits and
  // delayed calls whose time has come.
  void runUpdatePass(double scaledDelta, double realDelta);
  // The end-of-frame pass, after every lateUpdate.
  void runEndOfFramePass();

  size_t taskCount() const;    // live tasks (not yet finished or cancelled)
  size_t invokeCount() const;

 private:
  struct Entry {
    Task::Handle handle;
    const Component* owner;
  };
  struct Invoke {
    const Component* owner;
    std::string name;
    double remaining;
    uint64_t frame;
    std::function<void()> fn;
    bool cancelled = false;
  };
  bool readyInUpdatePass(Task::promise_type& p, double scaledDelta, double realDelta) const;
  void resumeReady(bool endOfFrame, double scaledDelta, double realDelta);
  void sweep();

  std::vector<Entry> tasks_;
  std::vector<Entry> scratch_;
  std::vector<Invoke> invokes_;
  int passDepth_ = 0;
};

}  // namespace engine
