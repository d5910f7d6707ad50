// Autoplay and computer-opponent speed.
//
//   BM_AutoplayMatch      one whole headless 3-minute match of "Game-c#" (side 1 by autoplay
//                         through the controls, side 2 by the computer); the counter
//                         game_s_per_cpu_s is game seconds played per CPU second (target ≥ 2,000).
//   BM_ComputerDecision   the computer's decision on its turn: the per-frame target look-up,
//                         the choice of shooter, the aim and the impulse (the one-second wait
//                         left out); target ≤ 1 ms.
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/scene/runtime.h"
#include "match/global_game_manager.h"
#include "play/autoplay.h"
#include "play/opponent_ai.h"
#include "scenes/scene_registry.h"

namespace {

void BM_AutoplayMatch(benchmark::State& state) {
  Autoplay::Options options;
  options.gameTime = 0;
  options.maxGameSeconds = 900;
  options.checkEveryFrame = false;
  // The first match also makes the game's art and sounds; keep that out of the figures.
  Autoplay::playMatch(scenes::registerAllScenes, 1, options);
  double gameSeconds = 0;
  uint64_t seed = 100;
  for (auto _ : state) {
    const Autoplay::MatchResult r = Autoplay::playMatch(scenes::registerAllScenes, seed++, options);
    gameSeconds += r.gameSeconds;
    benchmark::DoNotOptimize(r.shots);
  }
  state.counters["game_s_per_cpu_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["game_s_per_match"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutoplayMatch)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ComputerDecision(benchmark::State& state) {
  engine::Runtime runtime;
  scenes::registerAllScenes(runtime.scenes());
  runtime.scenes().loadNow("Game-c#");
  engine::HeadlessRunner runner(runtime);
  runner.runFrames(3);
  engine::Scene& scene = *runtime.scenes().activeScene();
  OpponentAI* opponent = scene.findWithTag("opponentAI")->getComponent<OpponentAI>();
  auto* gm = scene.findWithTag("GameController")->getComponent<GlobalGameManager>();
  auto* body = gm->Striker->getComponent<engine::RigidBody>();
  gm->Striker->setActive(true);
  gm->Striker->setPosition({2.3f, 7.64f, -0.18f});
  for (auto _ : state) {
    // The turn's first frame: the per-frame look-up of the target ...
    benchmark::DoNotOptimize(scene.findWithTag("ball"));
    // ... and, after the wait, the choice, the aim and the impulse.
    engine::Vec3 impulse;
    const bool shoots = opponent->decideShot(impulse);
    benchmark::DoNotOptimize(shoots);
    body->addImpulse(impulse);
    body->setVelocity({});
  }
}
BENCHMARK(BM_ComputerDecision)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
