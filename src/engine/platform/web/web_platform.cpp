#include "engine/platform/web/web_platform.h"

#include <emscripten.h>

#include <utility>

namespace engine::web {
namespace {

// Runs FS.syncfs(false) with at most one in flight; a request during one sets `again`, which
// starts one more as soon as it ends (it then carries every change made meanwhile). `saved`
// counts the writes that ended with nothing left to write. A failure is told once.
EM_JS(void, carrom_sync_files, (), {
  var state = Module.carromFileSync || (Module.carromFileSync = {busy: false, again: false, saved: 0, warned: false});
  if (state.busy) {
    state.again = true;
    return;
  }
  state.busy = true;
  var run = function() {
    var written = function(error) {
      if (error && !state.warned) {
        state.warned = true;
        console.warn('[warning] profile: the browser did not keep the saved game (' + error + ')');
      }
      if (state.again) {
        state.again = false;
        run();
      } else {
        state.busy = false;
        state.saved++;
      }
    };
    try {
      FS.syncfs(false, written);
    } catch (error) {
      written(error);
    }
  };
  run();
});

EM_JS(void, carrom_open_in_new_tab, (const char* url), {
  window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
});

struct Loop {
  std::function<bool()> frame;
  std::function<void()> finished;
};

void runOneFrame(void* argument) {
  auto* loop = static_cast<Loop*>(argument);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  std::function<void()> finished = std::move(loop->finished);
  delete loop;
  if (finished) finished();
}

}  // namespace

void runFrameLoop(std::function<bool()> frame, std::function<void()> finished) {
  auto* loop = new Loop{std::move(frame), std::move(finished)};
  // 0 frames per second: one frame per display refresh (requestAnimationFrame). The last
  // argument stops main here for good instead of returning into its teardown.
  emscripten_set_main_loop_arg(runOneFrame, loop, 0, 1);
  __builtin_unreachable();
}

void saveFilesSoon() { carrom_sync_files(); }

void openInNewTab(const std::string& url) { carrom_open_in_new_tab(url.c_str()); }

}  // namespace engine::web
