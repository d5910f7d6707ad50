#include "engine/platform/web/web_platform.h"

#include <emscripten.h>

#include <utility>

namespace engine::web {
namespace {

// web_storage.js writes the saved files back to IndexedDB (the profile first, one write pass
// at a time, none where the page saves nothing).
EM_JS(void, carrom_save_files, (), {
  if (Module.carromSaveFiles) Module.carromSaveFiles();
});

// Whether the game's frame may run: not while the page covers the game (held upright, it asks
// to be turned), where the game stands still as it does while the tab is hidden. The frames
// that ran are counted in Module.carromFramesRun (the browser test reads it).
EM_JS(int, carrom_frame_may_run, (), {
  if (Module.carromCovered) return 0;
  Module.carromFramesRun = (Module.carromFramesRun || 0) + 1;
  return 1;
});

// The game has ended (its exit): the page leaves, as an app closes.
EM_JS(void, carrom_game_ended, (), {
  if (Module.carromEnded) Module.carromEnded();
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
  // No frame runs under the cover: the match clock stops, nothing moves. The frame after it
  // is one short step (the game's clock takes at most a tenth of a second from a frame).
  if (!carrom_frame_may_run()) return;
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  std::function<void()> finished = std::move(loop->finished);
  delete loop;
  if (finished) finished();
  carrom_game_ended();
}

}  // namespace

void runFrameLoop(std::function<bool()> frame, std::function<void()> finished) {
  auto* loop = new Loop{std::move(frame), std::move(finished)};
  // 0 frames per second: one frame per display refresh (requestAnimationFrame). The last
  // argument stops main here for good instead of returning into its teardown.
  emscripten_set_main_loop_arg(runOneFrame, loop, 0, 1);
  __builtin_unreachable();
}

void saveFilesSoon() { carrom_save_files(); }

void openInNewTab(const std::string& url) { carrom_open_in_new_tab(url.c_str()); }

namespace {
std::function<void()>& backButtonHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void setBackButtonHandler(std::function<void()> handler) { backButtonHandler() = std::move(handler); }

}  // namespace engine::web

// Called by the page when its back button is pressed (see the page's history guard).
extern "C" EMSCRIPTEN_KEEPALIVE void carrom_back_pressed() {
  if (const std::function<void()>& handler = engine::web::backButtonHandler()) handler();
}
