// Splasher: the splash scene's only behaviour: the main menu 2 s after the scene starts.
#pragma once

#include "engine/scene/component.h"

class Splasher final : public engine::Component {
 public:
  static constexpr double kDelay = 2;

  void start() override;
  void Gomenu();
};
