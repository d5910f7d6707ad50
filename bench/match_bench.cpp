// The match scene "Game-c#" headless: one frame while all 19 pieces and the striker move after
// a break, beside two baselines timed in the same run from the same break states: the scene's
// physics world stepped alone through the engine's wrapper, and a truly bare Box2D world — a copy
// of the scene's bodies, shapes, masses, damping and materials made with Box2D's own API — stepped
// with the same sub-steps and iterations. Both baselines take a step exactly when the match frame
// took one (a 1/60 s frame steps the 0.02 s physics on five frames of six), so all three follow
// the same break; the bare world gets the board's surface friction between its sub-steps, outside
// its timing, so that it moves as the match's bodies do while only Box2D's own work is timed.
// Also the heap allocations of the steady frames (shot clock running, a pocketing in progress, a
// whole turn cycle) once the scene is built, counted by the global operator new of this file.
//
// Run: bench_match  (counters: the frame medians, the ratio of a frame that steps the physics to
// the bare step — target ≤ 1.15 — and the allocation counts). The bare world runs the same Box2D
// library in the same process, so it too goes without the library's profile timers.
#include <benchmark/benchmark.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/box2d/box2d_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/scene/runtime.h"
#include "match/global_game_manager.h"
#include "play/opponent_ai.h"
#include "play/player_controller.h"
#include "scenes/game_scene.h"

// ---- Counting allocator ---------------------------------------------------------------------

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
// With MATCH_BENCH_TRACE set, every counted allocation prints its call stack to stderr.
const bool gTrace = std::getenv("MATCH_BENCH_TRACE") != nullptr;

void noteAllocation() {
  if (!gCounting.load(std::memory_order_relaxed)) return;
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (gTrace) {
    gCounting = false;  // the trace itself allocates
    void* frames[24];
    const int n = backtrace(frames, 24);
    std::fputs("---- allocation\n", stderr);
    backtrace_symbols_fd(frames, n, 2);
    gCounting = true;
  }
}

void* countedAlloc(std::size_t size) {
  noteAllocation();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* countedAlignedAlloc(std::size_t size, std::align_val_t align) {
  noteAllocation();
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return countedAlloc(size); }
void* operator new[](std::size_t size) { return countedAlloc(size); }
void* operator new(std::size_t size, std::align_val_t align) { return countedAlignedAlloc(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return countedAlignedAlloc(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// Allocations made while `body` runs.
template <class Fn>
long countAllocations(Fn&& body) {
  gAllocations = 0;
  gCounting = true;
  body();
  gCounting = false;
  return gAllocations.load();
}

// Owns frame tasks for the benchmark, as the computer does for its shots.
class BenchShooter final : public engine::Component {};

// The match scene, loaded and past its kick-off, with the computer switched off so that only
// the benchmark shoots.
struct Match {
  engine::Runtime runtime;
  engine::HeadlessRunner runner{runtime};
  std::vector<engine::Vec3> rack;

  Match() {
    GlobalGameManager::matchClockEnabled = false;
    runtime.scenes().registerScene(scenes::kGameScene, [](engine::Scene& s) {
      scenes::buildGameScene(s);
      s.createObject("BenchShooter").addComponent<BenchShooter>();
    });
    runtime.scenes().loadNow(scenes::kGameScene);
    scene().findByNameIncludingInactive("OpponentAI")->getComponent<OpponentAI>()->setEnabled(false);
    runner.runFrames(100);
    for (engine::SceneObject* p : gm().geetiyan) rack.push_back(p->position());
  }
  engine::Scene& scene() { return *runtime.scenes().activeScene(); }
  GlobalGameManager& gm() {
    return *scene().findByNameIncludingInactive("GameController")->getComponent<GlobalGameManager>();
  }
  engine::SceneObject& striker() { return *gm().Striker; }

  // Pieces back in the rack, the striker on side 1's baseline with a full-force shot into it.
  void rackAndBreak() {
    for (size_t i = 0; i < rack.size(); ++i) {
      // Pieces pocketed by the last break come back into play; re-activating ends their tasks.
      engine::SceneObject* p = gm().geetiyan[i];
      p->setActive(false);
      p->setActive(true);
      p->setTag("ball");
      p->getComponent<engine::Renderer>()->setShown(true);
      p->getComponent<engine::Collider>()->setEnabled(true);
      auto* body = p->getComponent<engine::RigidBody>();
      body->setIsKinematic(false);
      p->setPosition(rack[i]);
      body->setVelocity({0, 0, 0});
    }
    GlobalGameManager::goalHappened = false;
    gm().OnShootButton();
    striker().setPosition({0.3f, -5.25f, -0.18f});
    auto* body = striker().getComponent<engine::RigidBody>();
    body->setVelocity({0, 0, 0});
    runner.runFrame();  // the teleports reach the world
    body->addImpulse({-6.0f, 258.0f, 0});
  }
  int moving() {
    int n = 0;
    for (engine::SceneObject* p : gm().geetiyan)
      if (p->getComponent<engine::RigidBody>()->velocity().length() > 0.05f) ++n;
    if (striker().getComponent<engine::RigidBody>()->velocity().length() > 0.05f) ++n;
    return n;
  }
};

// A bare Box2D world holding a copy of the scene's bodies in their present state: every active
// collider's shape on a body of the same kind, place, velocity, mass, damping and material, with
// the contact rule the engine uses (a contact bounces with the smaller restitution of the two).
struct BareWorld {
  class SmallerRestitution final : public b2ContactListener {
    void BeginContact(b2Contact* contact) override {
      contact->SetRestitution(std::min(contact->GetFixtureA()->GetRestitution(), contact->GetFixtureB()->GetRestitution()));
    }
  };
  // A body that rubs on the board, with the engine's friction figures (per second, radians).
  struct Rubbing {
    b2Body* body;
    float linear;
    float angular;
  };
  b2World world{b2Vec2(0, 0)};
  SmallerRestitution listener;
  int subSteps = 1;
  engine::PhysicsSettings settings;  // the runtime's worlds are made with the defaults
  std::vector<Rubbing> rubbing;
  // Each moving body with the place of its object in the scene's list.
  std::vector<std::pair<b2Body*, size_t>> moving;

  explicit BareWorld(engine::Scene& scene) {
    world.SetContactListener(&listener);
    subSteps = dynamic_cast<engine::Box2dWorld&>(scene.physics()).subStepCount(0.02f);
    const std::vector<engine::SceneObject*>& objects = scene.objects();
    for (size_t index = 0; index < objects.size(); ++index) {
      engine::SceneObject* o = objects[index];
      if (!o->activeInHierarchy()) continue;
      auto* collider = o->getComponent<engine::Collider>();
      if (!collider || !collider->enabled()) continue;
      auto* rigid = o->getComponent<engine::RigidBody>();
      b2BodyDef def;
      def.type = !rigid ? b2_staticBody : rigid->isKinematic ? b2_kinematicBody : b2_dynamicBody;
      def.position.Set(o->position().x, o->position().y);
      def.angle = o->eulerAngles().z * engine::kDegToRad;
      if (rigid) {
        def.linearVelocity.Set(rigid->velocity().x, rigid->velocity().y);
        def.angularVelocity = rigid->angularVelocity() * engine::kPi / 180;
        def.linearDamping = rigid->drag;
        def.angularDamping = rigid->angularDrag;
        def.bullet = rigid->bullet;
        def.fixedRotation = rigid->freezeRotation;
      }
      b2Body* body = world.CreateBody(&def);
      b2CircleShape circle;
      b2PolygonShape box;
      b2FixtureDef fixture;
      float radius = 0;
      if (auto* c = dynamic_cast<engine::CircleCollider*>(collider)) {
        radius = c->worldRadius();
        circle.m_radius = radius;
        fixture.shape = &circle;
      } else if (auto* b = dynamic_cast<engine::BoxCollider*>(collider)) {
        const engine::Vec3 scale = o->lossyScale();
        box.SetAsBox(std::abs(b->size.x * scale.x) / 2, std::abs(b->size.y * scale.y) / 2);
        fixture.shape = &box;
      } else {
        continue;
      }
      fixture.friction = collider->friction;
      fixture.restitution = collider->restitution;
      fixture.restitutionThreshold = settings.restitutionThreshold;
      fixture.isSensor = collider->isTrigger;
      fixture.density = 1;
      body->CreateFixture(&fixture);
      if (rigid && def.type == b2_dynamicBody && radius > 0) {
        b2MassData mass{rigid->mass, b2Vec2(0, 0), 0.5f * rigid->mass * radius * radius};
        body->SetMassData(&mass);
      }
      if (def.type == b2_dynamicBody) moving.emplace_back(body, index);
      if (rigid && (rigid->surfaceFriction > 0 || rigid->spinFriction > 0))
        rubbing.push_back({body, rigid->surfaceFriction, rigid->spinFriction * engine::kDegToRad});
    }
  }
  // The board's friction on the moving bodies after a sub-step, as the engine applies it: speed
  // taken off, never reversed.
  void rub(float dt) {
    for (const Rubbing& r : rubbing) engine::rubOnBoard(*r.body, r.linear, r.angular, dt);
  }
  // The match's pieces and striker change their drag with their speed each frame; the copy's
  // bodies take the drag their twins in `match` have now.
  void followDrag(const engine::Scene& match) {
    for (const auto& [body, index] : moving) {
      const auto* rigid = match.objects()[index]->getComponent<engine::RigidBody>();
      if (rigid && body->GetLinearDamping() != rigid->drag) body->SetLinearDamping(rigid->drag);
    }
  }
  // One step of `dt` in sub-steps; returns the microseconds Box2D's own steps took.
  double step(float dt) {
    const float subDt = dt / static_cast<float>(subSteps);
    double us = 0;
    for (int i = 0; i < subSteps; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      world.Step(subDt, settings.velocityIterations, settings.positionIterations);
      const auto t1 = std::chrono::steady_clock::now();
      us += std::chrono::duration<double, std::micro>(t1 - t0).count();
      rub(subDt);
    }
    return us;
  }
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Pushes this core's private caches out with a walk over a buffer twice their size, so that
// each timed run starts from the same state (its data in the shared cache at best), whatever
// ran just before it, as a game frame does after the drawing.
void scrubCaches() {
  static std::vector<unsigned char> buffer(1 << 20);
  static unsigned char value = 0;
  ++value;
  for (size_t i = 0; i < buffer.size(); i += 64) buffer[i] = value;
  benchmark::DoNotOptimize(buffer.data());
}

// The drag the match's game code gave each body, given to its twin in `to` (the wrapper's
// baseline runs no game code of its own).
void followDrag(engine::Scene& to, const engine::Scene& match) {
  for (size_t i = 0; i < to.objects().size() && i < match.objects().size(); ++i) {
    auto* rigid = to.objects()[i]->getComponent<engine::RigidBody>();
    const auto* twin = match.objects()[i]->getComponent<engine::RigidBody>();
    if (rigid && twin && rigid->drag != twin->drag) rigid->setDrag(twin->drag);
  }
}

// The bodies' poses in the scene's world: a frame that changed none took no physics step.
std::vector<float> poses(Match& match) {
  std::vector<float> out;
  engine::PhysicsWorld& world = match.scene().physics();
  auto add = [&](engine::SceneObject& o) {
    const engine::Vec2 at = world.position(o.getComponent<engine::RigidBody>()->body());
    out.push_back(at.x);
    out.push_back(at.y);
  };
  for (engine::SceneObject* p : match.gm().geetiyan) add(*p);
  add(match.striker());
  return out;
}

// One frame of the match while the break runs (the first 40 frames after the impulse, when all
// bodies are moving), and the bare physics step of the same world in the same states. The three
// are timed in turn, frame by frame, so that a busy machine slows them alike and the ratio holds.
void BM_MatchFrameDuringBreak(benchmark::State& state) {
  Match match;
  // A second scene from the same break states, for the baselines: the scene's world stepped
  // alone through the wrapper, and the bare Box2D copy of it.
  Match bare;
  std::unique_ptr<BareWorld> copy;
  // The pieces stay in play: no pocket scoring sequences are started by this measurement.
  std::vector<double> frameUs, steppingFrameUs, stepUs, bareUs;
  double movingSum = 0;
  long samples = 0;
  long breakAllocations = 0;
  gAllocations = 0;
  constexpr int kFramesPerBreak = 40;
  int frame = kFramesPerBreak;
  const float dt = bare.runtime.clock.fixedDeltaTime;
  auto timed = [](std::vector<double>& into, auto&& body) {
    const auto t0 = std::chrono::steady_clock::now();
    body();
    const auto t1 = std::chrono::steady_clock::now();
    into.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  };
  for (auto _ : state) {
    if (frame == kFramesPerBreak) {
      state.PauseTiming();
      match.rackAndBreak();
      bare.rackAndBreak();
      copy = std::make_unique<BareWorld>(bare.scene());
      frame = 0;
      state.ResumeTiming();
    }
    state.PauseTiming();
    const std::vector<float> before = poses(match);
    scrubCaches();
    state.ResumeTiming();
    const long allocationsBefore = gAllocations.load();
    gCounting = true;
    timed(frameUs, [&] { match.runner.runFrame(); });
    gCounting = false;
    breakAllocations += gAllocations.load() - allocationsBefore;
    state.PauseTiming();
    if (poses(match) != before) {
      steppingFrameUs.push_back(frameUs.back());
      copy->followDrag(match.scene());
      followDrag(bare.scene(), match.scene());
      scrubCaches();
      bareUs.push_back(copy->step(dt));
      scrubCaches();
      timed(stepUs, [&] { bare.scene().physics().step(dt); });
    }
    movingSum += match.moving();
    ++samples;
    ++frame;
    state.ResumeTiming();
  }
  state.counters["frame_median_us"] = median(frameUs);
  state.counters["stepping_frame_median_us"] = median(steppingFrameUs);
  state.counters["allocs_per_break_frame"] = samples ? static_cast<double>(breakAllocations) / static_cast<double>(samples) : 0;
  state.counters["bodies_moving_avg"] = samples ? movingSum / static_cast<double>(samples) : 0;
  state.counters["wrapper_physics_step_median_us"] = median(stepUs);
  state.counters["bare_box2d_step_median_us"] = median(bareUs);
  state.counters["frame_over_bare_box2d"] = median(steppingFrameUs) / std::max(median(bareUs), 1e-9);
}
BENCHMARK(BM_MatchFrameDuringBreak)->Iterations(4000)->Unit(benchmark::kMicrosecond);

// Allocations per phase once the scene is built; each phase is warmed up once first so that
// containers have reached their working size.
void BM_MatchSteadyFrameAllocations(benchmark::State& state) {
  long clockFrames = 0, pocketingFrames = 0, turnCycle = 0;
  for (auto _ : state) {
    Match match;
    GlobalGameManager& gm = match.gm();
    // Shot clock running on side 1's turn: 600 frames (the clock lasts 20 s = 1200 frames).
    match.gm().fillTimeBar(1);
    match.runner.runFrames(60);
    clockFrames = countAllocations([&] { match.runner.runFrames(600); });

    // A pocketing in progress: a shot, a man in the pocket, then 300 frames of the sequence
    // (banner sliding in, waiting, sliding out, waiting) measured after its first frames.
    gm.OnShootButton();
    match.striker().getComponent<playerController>()->startTask(gm.managePostShoot("Player"));
    engine::SceneObject* man = gm.geetiyan[0];
    engine::SceneObject* pocket = match.scene().findByName("LeftBottom");
    man->setPosition({pocket->position().x, pocket->position().y, -0.5f});
    match.runner.runFrames(5);
    pocketingFrames = countAllocations([&] { match.runner.runFrames(300); });

    // The whole turn cycle from there: the sequence's end, the new turn, its shot clock
    // running out and the computer's turn beginning: 600 frames.
    turnCycle = countAllocations([&] { match.runner.runFrames(600); });
  }
  state.counters["allocs_600_clock_frames"] = static_cast<double>(clockFrames);
  state.counters["allocs_300_pocketing_frames"] = static_cast<double>(pocketingFrames);
  state.counters["allocs_600_turn_cycle_frames"] = static_cast<double>(turnCycle);
}
BENCHMARK(BM_MatchSteadyFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
