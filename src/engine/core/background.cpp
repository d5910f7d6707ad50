#include "engine/core/background.h"

#include <algorithm>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace engine {

unsigned hardwareWorkers() {
  if constexpr (!kHasThreads) return 1;
  return std::max(1u, std::thread::hardware_concurrency());
}

void lowerThreadPriority(int niceness) {
#if defined(__linux__)
  // On Linux a thread's nice value is its own, set through its thread id.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), niceness);
#else
  (void)niceness;
#endif
}

}  // namespace engine
