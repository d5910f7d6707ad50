// Exit_popup: the main menu's exit confirmation. Its YES is the menu's quit button; NO closes it.
#pragma once

#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/component.h"

class Exit_popup final : public engine::Component {
 public:
  std::vector<std::string> exitDescriptions;
  engine::TextLabel* descriptionHolder = nullptr;
  bool showRandomDescription = false;

  // Each time it opens: a random description when asked to.
  void onEnable() override;
  void onClickYes();
  void onclickNo();
};
