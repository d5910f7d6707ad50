// OnlineLobby: the ONLINE screen's logic. Three panels: the choice (CREATE, JOIN, BACK), the
// created room (its code big, "waiting for your friend", BACK leaves the room) and the join
// (the code typed on the keyboard or on the screen's letters, folded as room codes are, JOIN).
// Once both seats are in, the online match opens.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/renderer.h"
#include "engine/scene/component.h"

class OnlineLobby final : public engine::Component {
 public:
  // Scene settings.
  engine::SceneObject* choicePanel = nullptr;
  engine::SceneObject* createPanel = nullptr;
  engine::SceneObject* joinPanel = nullptr;
  engine::TextLabel* codeLabel = nullptr;     // the created room's code
  engine::TextLabel* createStatus = nullptr;  // connecting, waiting for your friend, or why not
  engine::TextLabel* typedLabel = nullptr;    // the code typed so far, with a place for each letter left
  engine::TextLabel* joinStatus = nullptr;    // connecting, or why the join failed

  enum class Panel { Choice, Create, Join };
  Panel panel() const { return panel_; }
  const std::string& typed() const { return typed_; }

  void openCreate();
  void openJoin();
  // From a room: leaves it; from the choice: back to the menu.
  void back();
  // One letter of the code (any case; what cannot be in a code is ignored), the last one off,
  // and JOIN with what was typed.
  void type(char c);
  void erase();
  void submitJoin();

  // A code as it is shown: two groups of four ("ABCD EFGH").
  static std::string spaced(const std::string& code);
  // What the lobby says of a session's end: one of the texts' `onlineErrors`.
  static size_t errorIndex(const std::string& why);
  // The creator's set-up as CREATE sends it, from the saved profile: its team, the other side's
  // team (never its own), the match length and quick turns. The rack stays the first formation
  // and the rules Points: the online match colours the men by that rack's order (a board names
  // no colours) and draws the Points panels.
  static nlohmann::json creatorSetup(const engine::PreferenceStore& store);

  void start() override;
  void update() override;

 private:
  void show(Panel panel);
  void refresh();
  Panel panel_ = Panel::Choice;
  std::string typed_;
  bool opening_ = false;  // the match scene was asked for
};
