// What an idle screen costs in a window: the real match scene "Game-c#" paused (time scale 0, as
// the pause menu leaves it: nothing moves, no input), run through the window loop the program
// uses — events, frame, draw list, draw only when changed, wait for the next frame — for three
// seconds, with and without vsync. The baseline in the same run is the old loop: every frame
// drawn and shown, no wait. The figure is the process's CPU time over all threads as a share of
// one core (target ≤ 5 %). The running match (its clocks and pieces moving) with vsync off shows
// the frame cap: about the display's rate, not as fast as the loop can go. The main menu, left
// alone, is the other idle screen. The window's renderer is the automatic choice (under the
// virtual X server SDL's software renderer), and for the match also the accelerated one forced.
//
// Run under a display: scripts/with-xvfb build/bench/bench_idle (with taskset -c 0,1 for 2 cores).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "engine/platform/sdl/sdl_window.h"
#include "engine/scene/runtime.h"
#include "scenes/scene_registry.h"

namespace {

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void matchInWindow(benchmark::State& state) {
  const bool onlyChanged = state.range(0) != 0;
  const bool paused = state.range(1) != 0;
  const char* sceneName = state.range(3) != 0 ? "Menu-c#" : "Game-c#";
  engine::WindowOptions options;
  options.vsync = state.range(2) != 0;
  // The automatic choice (what a player gets: under the virtual X server SDL's software renderer),
  // or the accelerated renderer forced.
  if (state.range(4) != 0) options.renderer = engine::RendererChoice::Accelerated;
  std::string error;
  const std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::open(options, error);
  if (!window) {
    state.SkipWithError(("no window (run under scripts/with-xvfb): " + error).c_str());
    return;
  }
  engine::Runtime runtime;
  scenes::registerAllScenes(runtime.scenes());
  runtime.scenes().loadNow(sceneName);
  engine::DrawList list;
  auto frame = [&](float delta) {
    window->pumpEvents(runtime.input);
    runtime.runFrame(delta);
    engine::Scene& scene = *runtime.scenes().activeScene();
    runtime.collectDrawList(list);
    bool drawn = true;
    if (onlyChanged) {
      drawn = window->presentIfChanged(list, scene.camera());
      window->waitForNextFrame();
    } else {
      window->present(list, scene.camera());
    }
    return drawn;
  };
  // Past the kick-off, then paused.
  for (int i = 0; i < 30; ++i) frame(1.0f / 60);
  if (paused) runtime.clock.timeScale = 0;
  for (int i = 0; i < 10; ++i) frame(1.0f / 60);
  double cpu = 0, wall = 0;
  long frames = 0, drawn = 0;
  const engine::DrawStats before = window->stats();
  for (auto _ : state) {
    const double cpu0 = processCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    auto last = wall0;
    while (std::chrono::steady_clock::now() - wall0 < std::chrono::seconds(3)) {
      const auto now = std::chrono::steady_clock::now();
      drawn += frame(std::chrono::duration<float>(now - last).count()) ? 1 : 0;
      last = now;
      ++frames;
    }
    cpu += processCpuSeconds() - cpu0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  }
  state.SetLabel(window->rendererName() + ", " + sceneName + (paused ? ", paused" : ", running") +
                 (onlyChanged ? ", drawn when changed, paced" : ", every frame drawn") +
                 (options.vsync ? ", vsync asked" : ", no vsync"));
  state.counters["cpu_percent_of_one_core"] = 100 * cpu / wall;
  state.counters["frames_per_second"] = static_cast<double>(frames) / wall;
  state.counters["frames_drawn"] = static_cast<double>(drawn);
  // What the drawn frames cost: how often the cached layer was drawn afresh, and the items drawn
  // over it per drawn frame.
  const engine::DrawStats& after = window->stats();
  state.counters["layer_builds"] = static_cast<double>(after.layerBuilds - before.layerBuilds);
  state.counters["items_per_drawn_frame"] =
      drawn ? static_cast<double>(after.itemsDrawn - before.itemsDrawn) / static_cast<double>(drawn) : 0.0;
}
BENCHMARK(matchInWindow)
    ->Args({1, 1, 1, 0, 0})  // the match paused, the program's loop
    ->Args({1, 1, 0, 0, 0})  // the match paused, the program's loop, no vsync
    ->Args({0, 1, 1, 0, 0})  // the match paused, every frame drawn (the old loop)
    ->Args({1, 0, 0, 0, 0})  // the match running, the program's loop, no vsync: capped at the display's rate
    ->Args({1, 0, 0, 0, 1})  // the same with the accelerated renderer
    ->Args({1, 1, 1, 0, 1})  // the match paused, the program's loop, the accelerated renderer
    ->Args({1, 0, 1, 1, 0})  // the main menu left alone, the program's loop
    ->Args({0, 0, 1, 1, 0})  // the main menu left alone, every frame drawn (the old loop)
    ->ArgNames({"only_changed", "paused", "vsync", "menu", "accelerated"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
