// Work done away from the frame loop: on threads of its own where the platform has threads, on
// the calling thread where it has none (the browser's WebAssembly build runs single-threaded).
// Results are the same either way; only when the work runs differs. Every use of a thread in the
// game goes through here, so the browser build needs no branch at the call sites.
#pragma once

#include <future>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Whether this build can start threads (false in the browser).
constexpr bool kHasThreads =
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    false;
#else
    true;
#endif

// How many threads may usefully work at once: the machine's cores (at least 1); 1 without threads.
unsigned hardwareWorkers();

// Starts `work` on a thread of its own and returns the future of its result. Without threads
// the work runs on the thread that first waits on the future (get or wait).
template <class Work>
std::future<std::invoke_result_t<std::decay_t<Work>>> startInBackground(Work&& work) {
  return std::async(kHasThreads ? std::launch::async : std::launch::deferred, std::forward<Work>(work));
}

// Calls work(k) for every k in [0, count): k = 0 on the calling thread, the others each on a
// thread of its own, and returns when all are done. Without threads every k runs in turn on the
// calling thread. `work` must be safe to call from several threads at once.
template <class Work>
void runOnWorkers(unsigned count, Work&& work) {
  if (!kHasThreads || count <= 1) {
    for (unsigned k = 0; k < count; ++k) work(k);
    return;
  }
  std::vector<std::thread> helpers;
  helpers.reserve(count - 1);
  for (unsigned k = 1; k < count; ++k) helpers.emplace_back([&work, k] { work(k); });
  work(0);
  for (std::thread& t : helpers) t.join();
}

// Lowers the calling thread's scheduling priority by `niceness` steps, so that on a busy machine
// background work gives way to the frame loop. Does nothing where threads or priorities do not
// exist.
void lowerThreadPriority(int niceness);

}  // namespace engine
