// One drawn frame of a busy match screen at 1280 × 720: the board, 20 textured pieces, 30 panels
// and 20 text labels (English and Arabic). Measured on the software canvas (headless screenshots)
// and, when a display is there (run under `scripts/with-xvfb`), through a hidden window's accelerated
// renderer. Steady frames must upload no texture and rasterise no text; the counters say so.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/platform/sdl/sdl_software_canvas.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/painter.h"

namespace {

using namespace engine;

DrawList makeFrame() {
  TextureLibrary& library = TextureLibrary::global();
  const TextureId board = library.add("bench/board", makeWoodGrain(1024, 1024, Color::rgb(240, 206, 150),
                                                                   Color::rgb(205, 160, 100), 11));
  const TextureId white = library.add("bench/white", makeDisc(96, Color::rgb(236, 226, 200), Color::rgb(200, 185, 150), 0.8f, 2));
  const TextureId black = library.add("bench/black", makeDisc(96, Color::rgb(40, 36, 34), Color::rgb(20, 18, 16), 0.8f, 2));
  const TextureId panel = library.add("bench/panel", makeRoundedPanel(300, 120, 24, Color::rgb(40, 70, 120),
                                                                      Color::rgb(20, 34, 64), Color::rgb(230, 190, 90), 4));
  const TextureId button = library.add("bench/button", makeRoundedPanel(240, 72, 36, Color::rgb(250, 200, 70),
                                                                        Color::rgb(220, 130, 30), Color::rgb(255, 240, 200), 3));
  DrawList list;
  uint64_t order = 0;
  auto quad = [&](TextureId texture, Vec2 center, Vec2 size, float rotation) {
    DrawItem item;
    item.texture = texture;
    item.center = center;
    item.size = size;
    item.rotationRad = rotation;
    item.order = order++;
    list.items.push_back(item);
  };
  quad(board, {0, 0}, {21, 21}, 0);
  for (int i = 0; i < 20; ++i) {
    const float angle = static_cast<float>(i) * 0.31f;
    quad(i % 2 ? white : black, {std::cos(angle) * (1 + i * 0.35f), std::sin(angle) * (1 + i * 0.35f)}, {0.83f, 0.83f},
         angle);
  }
  for (int i = 0; i < 30; ++i) {
    const float x = (i % 2 ? 1.0f : -1.0f) * 14.6f, y = 9.5f - static_cast<float>(i / 2) * 1.3f;
    quad(i % 3 ? panel : button, {x, y}, {6.5f, 1.2f}, 0);
  }
  const char* texts[] = {"Player 1", "اللاعب ١", "Score: 12", "النقاط 12 نقطة", "Computer", "الكمبيوتر",
                         "Time 0:15", "الوقت", "Play", "العب"};
  for (int i = 0; i < 20; ++i) {
    DrawItem item;
    item.kind = DrawKind::Text;
    item.text = std::string(texts[i % 10]) + (i >= 10 ? " ★" : "");
    item.center = {(i % 2 ? 1.0f : -1.0f) * 14.6f, 9.5f - static_cast<float>(i) * 1.0f};
    item.textHeight = 0.8f;
    item.order = order++;
    list.items.push_back(item);
  }
  return list;
}

void reportSteadyCounters(benchmark::State& state, const DrawStats& before, const DrawStats& after) {
  const double frames = static_cast<double>(after.frames - before.frames);
  state.counters["uploads_per_frame"] = static_cast<double>(after.textureUploads - before.textureUploads) / frames;
  state.counters["rasterisations_per_frame"] =
      static_cast<double>(after.textRasterisations - before.textRasterisations) / frames;
  state.counters["items_per_frame"] = static_cast<double>(after.itemsDrawn - before.itemsDrawn) / frames;
}

void softwareCanvasFrame(benchmark::State& state) {
  std::string error;
  const std::unique_ptr<SdlSoftwareCanvas> canvas = SdlSoftwareCanvas::create(1280, 720, error);
  if (!canvas) {
    state.SkipWithError(error.c_str());
    return;
  }
  const DrawList list = makeFrame();
  Camera camera;
  canvas->draw(list, camera);  // the first frame uploads and shapes everything
  const DrawStats before = canvas->stats();
  for (auto _ : state) canvas->draw(list, camera);
  reportSteadyCounters(state, before, canvas->stats());
}
BENCHMARK(softwareCanvasFrame)->Unit(benchmark::kMillisecond);

void acceleratedWindowFrame(benchmark::State& state) {
  WindowOptions options;
  options.hidden = true;
  options.vsync = false;
  std::string error;
  const std::unique_ptr<SdlWindow> window = SdlWindow::open(options, error);
  if (!window) {
    state.SkipWithError(("no window (run under scripts/with-xvfb): " + error).c_str());
    return;
  }
  state.SetLabel(window->rendererName());
  const DrawList list = makeFrame();
  Camera camera;
  window->present(list, camera);
  const DrawStats before = window->stats();
  for (auto _ : state) window->present(list, camera);
  reportSteadyCounters(state, before, window->stats());
}
BENCHMARK(acceleratedWindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
