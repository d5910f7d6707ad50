// Drawing the real match screen of "Game-c#" at 1280 × 720: the draw lists of 120 frames of a
// break (all pieces and the striker moving, the shot clock running), played back in turn so that
// every frame differs from the one before. Measured on the software canvas (headless screenshots)
// and, when a display is there (run under `scripts/with-xvfb`), through a hidden window with each
// renderer forced (accelerated; software, as the automatic choice takes it on a machine whose
// OpenGL is a software rasteriser), each with the cached static layer and, as the baseline in
// the same run, without it (every item drawn every frame).
//
// Process CPU time over all threads is the window's figure (an OpenGL driver draws on threads of
// its own); with OpenGL the layer is copied as a framebuffer blit (layer_blits_per_frame). Where
// the target keeps its pixels (the canvas; an OpenGL window on a software rasteriser, which shows
// frames by copying what changed) a frame draws only the rectangles that changed: partial_share
// says how many frames did, pixels_drawn_share how much of the screen a frame drew on average.
// Steady frames must upload no texture and rasterise no text; the counters say so, and how many
// items a frame takes from the layer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/platform/sdl/sdl_software_canvas.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/scene/runtime.h"
#include "match/global_game_manager.h"
#include "play/opponent_ai.h"
#include "scenes/scene_registry.h"

namespace {

using namespace engine;

struct MatchFrames {
  std::vector<DrawList> lists;
  Camera camera;
};

// The match after its kick-off, then a full-force break from side 1's baseline: 120 frames' lists.
const MatchFrames& matchFrames() {
  static const MatchFrames frames = [] {
    MatchFrames out;
    Runtime runtime;
    scenes::registerAllScenes(runtime.scenes());
    runtime.scenes().loadNow("Game-c#");
    Scene& scene = *runtime.scenes().activeScene();
    scene.findByNameIncludingInactive("OpponentAI")->getComponent<OpponentAI>()->setEnabled(false);
    HeadlessRunner runner(runtime);
    runner.runFrames(100);
    auto* gm = scene.findWithTag("GameController")->getComponent<GlobalGameManager>();
    gm->OnShootButton();
    gm->Striker->setPosition({0.3f, -5.25f, -0.18f});
    runner.runFrame();
    gm->Striker->getComponent<RigidBody>()->addImpulse({-6.0f, 258.0f, 0});
    for (int i = 0; i < 120; ++i) {
      runner.runFrame();
      DrawList list;
      runtime.collectDrawList(list);
      out.lists.push_back(std::move(list));
    }
    out.camera = scene.camera();
    return out;
  }();
  return frames;
}

void reportSteadyCounters(benchmark::State& state, const DrawStats& before, const DrawStats& after) {
  const double frames = static_cast<double>(after.frames - before.frames);
  state.counters["uploads_per_frame"] = static_cast<double>(after.textureUploads - before.textureUploads) / frames;
  state.counters["rasterisations_per_frame"] =
      static_cast<double>(after.textRasterisations - before.textRasterisations) / frames;
  state.counters["items_drawn_per_frame"] = static_cast<double>(after.itemsDrawn - before.itemsDrawn) / frames;
  state.counters["items_from_layer_per_frame"] =
      static_cast<double>(after.itemsFromLayer - before.itemsFromLayer) / frames;
  state.counters["layer_builds"] = static_cast<double>(after.layerBuilds - before.layerBuilds);
  state.counters["layer_blits_per_frame"] = static_cast<double>(after.layerBlits - before.layerBlits) / frames;
  state.counters["partial_share"] = static_cast<double>(after.partialFrames - before.partialFrames) / frames;
  state.counters["pixels_drawn_share"] =
      static_cast<double>(after.pixelsDrawn - before.pixelsDrawn) / (frames * 1280.0 * 720.0);
}

void softwareCanvasMatchFrame(benchmark::State& state) {
  const bool layer = state.range(0) != 0;
  std::string error;
  const std::unique_ptr<SdlSoftwareCanvas> canvas = SdlSoftwareCanvas::create(1280, 720, error);
  if (!canvas) {
    state.SkipWithError(error.c_str());
    return;
  }
  canvas->drawer().setLayerEnabled(layer);
  const MatchFrames& frames = matchFrames();
  Camera camera = frames.camera;
  // One pass first: every picture uploaded, every line shaped, the layer drawn.
  for (const DrawList& list : frames.lists) canvas->draw(list, camera);
  const DrawStats before = canvas->stats();
  size_t i = 0;
  for (auto _ : state) canvas->draw(frames.lists[i++ % frames.lists.size()], camera);
  state.SetLabel(layer ? "cached layer" : "every item");
  reportSteadyCounters(state, before, canvas->stats());
}
BENCHMARK(softwareCanvasMatchFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A hidden window, its renderer forced: the accelerated one (under the virtual X server, Mesa's
// llvmpipe) or SDL's software one (what the automatic choice takes where OpenGL is a software
// rasteriser), the frame presented as the program presents it.
void windowMatchFrame(benchmark::State& state) {
  const bool layer = state.range(0) != 0;
  const bool accelerated = state.range(1) != 0;
  WindowOptions options;
  options.hidden = true;
  options.vsync = false;
  options.renderer = accelerated ? RendererChoice::Accelerated : RendererChoice::Software;
  std::string error;
  const std::unique_ptr<SdlWindow> window = SdlWindow::open(options, error);
  if (!window) {
    state.SkipWithError(("no window (run under scripts/with-xvfb): " + error).c_str());
    return;
  }
  window->setLayerEnabled(layer);
  const MatchFrames& frames = matchFrames();
  Camera camera = frames.camera;
  for (const DrawList& list : frames.lists) window->present(list, camera);
  const DrawStats before = window->stats();
  size_t i = 0;
  for (auto _ : state) window->present(frames.lists[i++ % frames.lists.size()], camera);
  state.SetLabel(window->rendererName() + (layer ? ", cached layer" : ", every item"));
  reportSteadyCounters(state, before, window->stats());
}
BENCHMARK(windowMatchFrame)
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->ArgNames({"layer", "accelerated"})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
