// FormationPicture: the set-up screen's picture of the opening that side 1's formation racks (the
// side that breaks racks the board), following its formation arrows.
#pragma once

#include <array>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class ConfigController;

class FormationPicture final : public engine::Component {
 public:
  static constexpr int kFormations = 5;

  // Scene settings.
  ConfigController* config = nullptr;
  std::array<engine::SceneObject*, kFormations> previews{};  // by formation index
  // Where the picture stands: between the two sides, or in the second side's empty column in a
  // tournament (only player 1's selectors show there, in the middle).
  engine::Vec3 betweenSides;
  engine::Vec3 tournamentSpot;

  // The preview of side 1's formation shown, the others hidden.
  void update() override;

  // The formation whose preview shows, -1 none.
  int shownFormation() const;
};
