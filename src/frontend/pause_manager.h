// PauseManager: the match's pause and the buttons that leave a match ("Game-c#"). It freezes
// and resumes the match (time scale), silences and restores the sound (global volume), and
// handles the pause panel's and the end screen's buttons. Unlike the menu screens it acts on a
// press, at once, with no pulse and no tap sound.
//
// Keys: P (on press) and Escape, the device's back button (on release), pause and resume; R
// restarts the match.
#pragma once

#include <functional>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class PauseManager final : public engine::Component {
 public:
  enum class Page { PLAY = 0, PAUSE = 1 };
  static constexpr double kLeaveDelay = 2;

  engine::SceneObject* loading = nullptr;     // shown by the delayed menu and restart
  engine::SceneObject* pausePlane = nullptr;  // the pause panel; may be left unset
  engine::SceneObject* Image2Hide = nullptr;  // shown by the PAUSE button, hidden by any other action
  bool isPaused = false;
  float savedTimeScale = 0;
  Page currentPage = Page::PLAY;
  // Called when a button restarts the match or leaves it for the menu, just before the scene
  // changes. The match scene sets it to clear the match's scores (the match sits above this
  // layer); unset, nothing is cleared.
  std::function<void()> leavingMatch;
  // Whether the match is over (there is then nothing to pause: the result screen's buttons lead
  // on). The match scene sets it; unset, the match is never over.
  std::function<bool()> matchIsOver;

  // Time scale 1, the 0.02 s physics step, full sound, the panel hidden.
  void awake() override;
  // Buttons, then the keys.
  void update() override;

  void PauseGame();
  void UnPauseGame();
  // Pauses from play, resumes from the pause.
  void toggle();
  // The per-frame button handling: a press on a named object.
  void touchManager();

  // Operations for widgets.
  void ResumeBtn();
  void MenuBtn();
  void GoMenu();
  void Restarter();
  void GoRestart();

 private:
  void press(std::string_view name);
  void leaveMatch();
};
