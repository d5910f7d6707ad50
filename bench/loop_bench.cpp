// The frame loop's own cost: 100 objects with 3 components each and 50 frame tasks that wait a
// frame at a time, no physics and no drawing. Target: at most 20 µs per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/headless/headless_runner.h"
#include "engine/scene/runtime.h"

namespace {

class Spinner final : public engine::Component {
 public:
  float angle = 0;
  void update() override { angle += clock().deltaTime() * 90.0f; }
  void lateUpdate() override {
    if (angle > 360.0f) angle -= 360.0f;
  }
};

class Ticker final : public engine::Component {
 public:
  int ticks = 0;
  engine::Task tick() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
  engine::Task sleepy() {
    for (;;) {
      co_await engine::WaitSeconds{0.25};
    }
  }
};

void BM_LoopFrame(benchmark::State& state) {
  engine::Runtime runtime;
  runtime.scenes().registerScene("Bench", [](engine::Scene& s) {
    for (int i = 0; i < 100; ++i) {
      // Built by appending: GCC 12 at -O3 reports a false -Wrestrict on "o" + std::string.
      std::string name = "o";
      name += std::to_string(i);
      engine::SceneObject& o = s.createObject(name);
      o.setTag(i % 2 ? "odd" : "even");
      o.addComponent<Spinner>();
      o.addComponent<Spinner>();
      o.addComponent<Ticker>();
    }
  });
  runtime.scenes().loadNow("Bench");
  int started = 0;
  for (engine::SceneObject* o : runtime.scenes().activeScene()->objects()) {
    if (started >= 50) break;
    auto* t = o->getComponent<Ticker>();
    t->startTask(started % 2 ? t->tick() : t->sleepy());
    ++started;
  }
  engine::HeadlessRunner runner(runtime);
  runner.runFrames(10);
  for (auto _ : state) runner.runFrame();
  state.counters["tasks"] = static_cast<double>(runtime.tasks().taskCount());
}
BENCHMARK(BM_LoopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
