#include "scenes/game_sounds.h"

#include <string>

#include "engine/audio/synth.h"

namespace scenes {

namespace {

GameSounds makeAll() {
  GameSounds s;
  s.startWhistle = engine::whistle("game/start-whistle", 0.6f, false);
  s.finishWhistle = engine::concatenate(
      "game/finish-whistle",
      {engine::whistle("game/finish-1", 0.35f, true), engine::whistle("game/finish-2", 0.35f, true),
       engine::whistle("game/finish-3", 1.1f, true)},
      0.12f);
  for (uint32_t seed = 1; seed <= 4; ++seed)
    s.crowdChants.push_back(engine::crowd("game/crowd-chant-" + std::to_string(seed), 6.0f, seed * 11));
  for (uint32_t seed = 1; seed <= 3; ++seed)
    s.goalSfx.push_back(engine::pocketDrop("game/pocket-drop-" + std::to_string(seed), seed * 5));
  for (uint32_t seed = 1; seed <= 2; ++seed)
    s.goalHappenedSfx.push_back(engine::crowd("game/cheer-" + std::to_string(seed), 2.5f, 100 + seed));
  s.railKnock = engine::knock("game/rail-knock", 3);
  s.pieceClick = engine::click("game/piece-click", 9);
  return s;
}

}  // namespace

const GameSounds& gameSounds() {
  static const GameSounds sounds = makeAll();
  return sounds;
}

}  // namespace scenes
