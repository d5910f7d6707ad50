// PlayerAI: the players' side set-up. When the match scene is created it reads the chosen teams
// and formations from the saved profile, numbers and names side 1's units ("PlayerUnit-<i>")
// and, in a two-player match, side 2's ("Player2Unit-<i>"), and skins each with its team flag.
// It also keeps the striker in the flag of the side to play, and in a two-player match tags it
// "Player_2" on side 2's turns so that player 2 shoots with it.
#pragma once

#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class PlayerAI : public engine::Component {
 public:
  // A new match scene forgets the last one's units (`player2Team` is only refilled in
  // two-player matches).
  PlayerAI() {
    playerTeam.clear();
    player2Team.clear();
  }
  // Set-up results, kept until the next match scene overwrites them.
  static thread_local std::vector<engine::SceneObject*> playerTeam;   // active "Player" units
  static thread_local int playerFormation;                            // "PlayerFormation"; unused by the match
  static thread_local int playerFlag;                                 // "PlayerFlag"
  static thread_local std::vector<engine::SceneObject*> player2Team;  // active "Player_2" units (two players)
  static thread_local int player2Formation;                           // "Player2Formation" (two players)
  static thread_local int player2Flag;                                // "Player2Flag" (two players)

  // Editor settings: one flag texture per team index 0..20, and the neutral flag shown for an
  // index outside that range (0 draws the plain material colour).
  std::vector<engine::TextureId> availableFlags;
  engine::TextureId neutralFlag = 0;
  // The striker whose flag follows the side to play (null: no re-skinning per turn).
  engine::SceneObject* Striker = nullptr;

  void awake() override;
  void update() override;

  // The flag texture for a team index; `neutralFlag` outside the array.
  engine::TextureId flagFor(int teamIndex) const;
  // Skins `unit`'s renderer with the flag of `teamIndex`.
  void skin(engine::SceneObject& unit, int teamIndex) const;

 private:
  // The team whose flag the striker wears on side 2's turns: "Player2Flag" in a two-player
  // match, "OpponentFlag" against the computer.
  int side2Flag_ = 0;
};
