#include "scenes/game_sounds.h"

#include <future>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/core/background.h"

namespace scenes {

namespace {

// Each clip is read from the asset cache or made on its own thread: the crowd recordings are
// long, and start-up should wait for the longest of them, not for all of them in turn. (Without
// threads, each is made when it is collected.)
template <class Make>
std::future<engine::AudioClip> later(std::string name, Make make) {
  return engine::startInBackground([name = std::move(name), make] { return engine::cachedClip(name, make); });
}

GameSounds makeAll() {
  auto start = later("game/start-whistle", [] { return engine::whistle("game/start-whistle", 0.6f, false); });
  auto finish = later("game/finish-whistle", [] {
    return engine::concatenate(
        "game/finish-whistle",
        {engine::whistle("game/finish-1", 0.35f, true), engine::whistle("game/finish-2", 0.35f, true),
         engine::whistle("game/finish-3", 1.1f, true)},
        0.12f);
  });
  std::vector<std::future<engine::AudioClip>> chants, drops, cheers;
  for (uint32_t seed = 1; seed <= 4; ++seed)
    chants.push_back(later("game/crowd-chant-" + std::to_string(seed), [seed] {
      return engine::crowd("game/crowd-chant-" + std::to_string(seed), 6.0f, seed * 11);
    }));
  for (uint32_t seed = 1; seed <= 3; ++seed)
    drops.push_back(later("game/pocket-drop-" + std::to_string(seed), [seed] {
      return engine::pocketDrop("game/pocket-drop-" + std::to_string(seed), seed * 5);
    }));
  for (uint32_t seed = 1; seed <= 2; ++seed)
    cheers.push_back(later("game/cheer-" + std::to_string(seed), [seed] {
      return engine::crowd("game/cheer-" + std::to_string(seed), 2.5f, 100 + seed);
    }));

  GameSounds s;
  s.railKnock = engine::cachedClip("game/rail-knock", [] { return engine::knock("game/rail-knock", 3); });
  s.pieceClick = engine::cachedClip("game/piece-click", [] { return engine::click("game/piece-click", 9); });
  s.startWhistle = start.get();
  s.finishWhistle = finish.get();
  for (auto& f : chants) s.crowdChants.push_back(f.get());
  for (auto& f : drops) s.goalSfx.push_back(f.get());
  for (auto& f : cheers) s.goalHappenedSfx.push_back(f.get());
  return s;
}

}  // namespace


const GameSounds& gameSounds() {
  static const GameSounds sounds = makeAll();
  return sounds;
}

}  // namespace scenes
