#include "scenes/game_sounds.h"

#include <functional>
#include <memory>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/core/asset_cache.h"
#include "engine/core/background.h"

namespace scenes {

namespace {

// Where a clip goes in GameSounds.
enum class Slot { RailKnock, PieceClick, StartWhistle, FinishWhistle, Chant, Drop, Cheer };

struct ClipMaker {
  Slot slot;
  std::string name;  // its name in the asset cache
  std::function<engine::AudioClip()> make;
  std::function<engine::ClipSteps()> steps;  // a long clip (the crowd's) in steps, or empty
};

// The long trilled blast at the end: three blasts, one a step.
engine::ClipSteps finishWhistleInSteps() {
  auto blasts = std::make_shared<std::vector<engine::AudioClip>>();
  engine::StepList steps;
  steps.then([blasts] { blasts->push_back(engine::whistle("game/finish-1", 0.35f, true)); });
  steps.then([blasts] { blasts->push_back(engine::whistle("game/finish-2", 0.35f, true)); });
  steps.then([blasts] { blasts->push_back(engine::whistle("game/finish-3", 1.1f, true)); });
  return engine::ClipSteps(std::move(steps),
                           [blasts] { return engine::concatenate("game/finish-whistle", *blasts, 0.12f); });
}

// Every clip a match plays, each under its own name.
const std::vector<ClipMaker>& clipMakers() {
  static const std::vector<ClipMaker> makers = [] {
    std::vector<ClipMaker> m;
    m.push_back({Slot::RailKnock, "game/rail-knock", [] { return engine::knock("game/rail-knock", 3); }});
    m.push_back({Slot::PieceClick, "game/piece-click", [] { return engine::click("game/piece-click", 9); }});
    m.push_back({Slot::StartWhistle, "game/start-whistle", [] { return engine::whistle("game/start-whistle", 0.6f, false); }});
    m.push_back({Slot::FinishWhistle, "game/finish-whistle", [] { return finishWhistleInSteps().finish(); },
                 finishWhistleInSteps});
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      const std::string name = "game/crowd-chant-" + std::to_string(seed);
      m.push_back({Slot::Chant, name, [name, seed] { return engine::crowd(name, 6.0f, seed * 11); },
                   [name, seed] { return engine::crowdInSteps(name, 6.0f, seed * 11); }});
    }
    for (uint32_t seed = 1; seed <= 3; ++seed) {
      const std::string name = "game/pocket-drop-" + std::to_string(seed);
      m.push_back({Slot::Drop, name, [name, seed] { return engine::pocketDrop(name, seed * 5); }});
    }
    for (uint32_t seed = 1; seed <= 2; ++seed) {
      const std::string name = "game/cheer-" + std::to_string(seed);
      m.push_back({Slot::Cheer, name, [name, seed] { return engine::crowd(name, 2.5f, 100 + seed); },
                   [name, seed] { return engine::crowdInSteps(name, 2.5f, 100 + seed); }});
    }
    return m;
  }();
  return makers;
}

// Each clip is read from the asset cache or made on its own thread: the crowd recordings are
// long, and start-up should wait for the longest of them, not for all of them in turn. (Without
// threads, each is made when it is collected.)
GameSounds makeAll() {
  std::vector<std::future<engine::AudioClip>> made;
  for (const ClipMaker& c : clipMakers())
    made.push_back(engine::startInBackground([&c] { return engine::cachedClip(c.name, c.make); }));
  GameSounds s;
  for (size_t i = 0; i < made.size(); ++i) {
    engine::AudioClip clip = made[i].get();
    switch (clipMakers()[i].slot) {
      case Slot::RailKnock: s.railKnock = std::move(clip); break;
      case Slot::PieceClick: s.pieceClick = std::move(clip); break;
      case Slot::StartWhistle: s.startWhistle = std::move(clip); break;
      case Slot::FinishWhistle: s.finishWhistle = std::move(clip); break;
      case Slot::Chant: s.crowdChants.push_back(std::move(clip)); break;
      case Slot::Drop: s.goalSfx.push_back(std::move(clip)); break;
      case Slot::Cheer: s.goalHappenedSfx.push_back(std::move(clip)); break;
    }
  }
  return s;
}

}  // namespace

bool makeGameSoundStep() {
  // Without a cache what is made here would be made again: gameSounds() then makes them all.
  const engine::AssetCache& cache = engine::AssetCache::global();
  if (!cache.isOpen()) return false;
  static size_t next = 0;
  static std::optional<engine::ClipSteps> partial;  // the long clip under way
  if (next >= clipMakers().size()) return false;
  const ClipMaker& c = clipMakers()[next];
  if (partial) {
    partial->step();
    if (partial->done()) {
      cache.storeSamples(c.name, partial->finish()->samples);
      partial.reset();
      ++next;
    }
    return true;
  }
  if (std::vector<float> held; c.steps && !cache.loadSamples(c.name, held)) {
    partial.emplace(c.steps());
    return true;
  }
  // A clip in the cache, or a short one: made whole (once) or only looked at.
  if (!c.steps) engine::cachedClip(c.name, c.make);
  ++next;
  return true;
}

const GameSounds& gameSounds() {
  static const GameSounds sounds = makeAll();
  return sounds;
}

}  // namespace scenes
