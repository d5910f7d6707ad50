#include "play/player_ai.h"

#include <string>

#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "frontend/tags.h"
#include "match/global_game_manager.h"
#include "play/player_controller.h"
#include "profile/profile_keys.h"

thread_local std::vector<engine::SceneObject*> PlayerAI::playerTeam;
thread_local int PlayerAI::playerFormation = 0;
thread_local int PlayerAI::playerFlag = 0;
thread_local std::vector<engine::SceneObject*> PlayerAI::player2Team;
thread_local int PlayerAI::player2Formation = 0;
thread_local int PlayerAI::player2Flag = 0;

engine::TextureId PlayerAI::flagFor(int teamIndex) const {
  if (teamIndex < 0 || teamIndex >= static_cast<int>(availableFlags.size())) return neutralFlag;
  return availableFlags[static_cast<size_t>(teamIndex)];
}

void PlayerAI::skin(engine::SceneObject& unit, int teamIndex) const {
  if (auto* r = unit.getComponent<engine::Renderer>()) r->texture = flagFor(teamIndex);
}

void PlayerAI::awake() {
  const engine::PreferenceStore& store = prefs();
  playerFormation = store.getInt(profile::kPlayerFormation, 0);
  playerFlag = store.getInt(profile::kPlayerFlag, 0);
  playerTeam = scene().findAllWithTag(tag::kPlayer);
  int i = 1;
  for (engine::SceneObject* unit : playerTeam) {
    unit->setName("PlayerUnit-" + std::to_string(i));
    if (auto* pc = unit->getComponent<playerController>()) pc->unitIndex = i;
    skin(*unit, playerFlag);
    ++i;
  }
  // Side 2's flag on the striker: player 2's team, or the computer's.
  side2Flag_ = store.getInt(profile::kOpponentFlag, 0);
  if (GlobalGameManager::gameMode != 1) return;
  side2Flag_ = store.getInt(profile::kPlayer2Flag, 0);
  player2Formation = store.getInt(profile::kPlayer2Formation, 0);
  player2Flag = store.getInt(profile::kPlayer2Flag, 0);
  player2Team = scene().findAllWithTag(tag::kPlayer2);
  i = 1;
  for (engine::SceneObject* unit : player2Team) {
    unit->setName("Player2Unit-" + std::to_string(i));
    if (auto* pc = unit->getComponent<playerController>()) pc->unitIndex = i;
    skin(*unit, player2Flag);
    ++i;
  }
}

void PlayerAI::update() {
  if (Striker == nullptr) return;
  const bool sideTwo = GlobalGameManager::opponentsTurn;
  const bool twoPlayers = GlobalGameManager::gameMode == 1;
  // In a two-player match the one striker is side 2's unit on side 2's turns, so that the
  // striker control accepts player 2's drag and labels the shot "Player_2".
  if (twoPlayers) {
    const char* tag = sideTwo ? tag::kPlayer2 : tag::kPlayer;
    if (Striker->tag() != tag) Striker->setTag(tag);
  }
  // The striker wears the flag of the side to play; setting it every frame keeps it right from
  // the first frame of every turn, whoever changed it before.
  skin(*Striker, sideTwo ? side2Flag_ : playerFlag);
}
