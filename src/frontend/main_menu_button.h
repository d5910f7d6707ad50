// MainMenuButton: the main menu's popups, opened by widgets.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

// Each handler that opens something hands its own popup to show, so a widget needs only the
// handler's name and the scene supplies the object.
class MainMenuButton final : public engine::Component {
 public:
  engine::SceneObject* popupMoreGame = nullptr;
  engine::SceneObject* popupPrivcyPolicy = nullptr;
  engine::SceneObject* popupFacebook = nullptr;
  engine::SceneObject* popupFreeCash = nullptr;
  engine::SceneObject* popupExit = nullptr;

  void OnClickExit() { show(popupExit); }
  void OnClickMoreGames() { show(popupMoreGame); }
  void OnClickPrivcyPolicy() { show(popupPrivcyPolicy); }
  void OnclickFacebook() { show(popupFacebook); }
  void OnClickbtnFreeCash() { show(popupFreeCash); }
  // Kept for widgets bound to them; they do nothing.
  void OnClickRateus() {}
  void OnClickBuyInApp(std::string IAsku) { (void)IAsku; }

 private:
  // A popup left null makes its click do nothing, and one already open isn't activated a second
  // time.
  static void show(engine::SceneObject* popup) {
    if (popup && !popup->activeSelf()) popup->setActive(true);
  }
};
