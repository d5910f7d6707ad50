/*
 * Runs the pause as a two-page switch: toggle looks at currentPage and calls PauseGame or
 * UnPauseGame, which change the page, time scale, volume and panel together. Each frame, update
 * first turns a pointer press into an object name for press, then reads the keys. The buttons that
 * leave the match resume it first, so the clock and sound are restored before the scene changes.
 * MenuBtn and Restarter do this in two steps, with GoMenu and GoRestart finishing after a delay.
 */
#include "frontend/pause_manager.h"

#include "ads/ads_manager.h"
#include "engine/audio/audio_device.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "frontend/button_names.h"
#include "profile/profile_values.h"
#include "frontend/scene_names.h"

namespace {
void setActiveIf(engine::SceneObject* o, bool active) {
  if (o && o->activeSelf() != active) o->setActive(active);
}
}  // namespace

void PauseManager::awake() {
  isPaused = false;
  // R reloads the scene without resuming, so the clock can still stand at 0 from a pause when this
  // runs.
  clock().timeScale = 1;
  clock().fixedDeltaTime = 0.02f;
  // A match restarted with R while paused starts with its sound back on (unless the settings
  // turned the sound off).
  audio().setMasterVolume(profile::soundVolume(prefs()));
  setActiveIf(pausePlane, false);
}

void PauseManager::update() {
  touchManager();
  const engine::Input& in = input();
  // Once the match is over there is nothing to pause: the result screen's buttons lead on.
  const bool over = matchIsOver && matchIsOver() && currentPage == Page::PLAY;
  // The match counts as over only on the PLAY page, so a pause that is already open can still be
  // closed with a key.
  if (!over && (in.keyWentDown(engine::Key::P) || in.keyWentUp(engine::Key::Escape))) toggle();
  if (in.keyWentDown(engine::Key::R)) scenes().reloadScene();
}

void PauseManager::PauseGame() {
  if (AdsManager::instance) AdsManager::instance->onClickPlay();
  engine::log::info("Game in Paused...");
  isPaused = true;
  // Must be read before the clock stops: with the two lines swapped, 0 would be saved and resuming
  // would leave the match frozen. A second PauseGame without a resume would also save 0; toggle
  // avoids that by checking the page.
  savedTimeScale = clock().timeScale;
  clock().timeScale = 0;
  audio().setMasterVolume(0);
  setActiveIf(pausePlane, true);
  currentPage = Page::PAUSE;
}

void PauseManager::UnPauseGame() {
  setActiveIf(Image2Hide, false);
  engine::log::info("Unpause");
  isPaused = false;
  clock().timeScale = savedTimeScale;
  audio().setMasterVolume(profile::soundVolume(prefs()));
  setActiveIf(pausePlane, false);
  currentPage = Page::PLAY;
}

void PauseManager::leaveMatch() {
  if (leavingMatch) leavingMatch();
}

void PauseManager::toggle() {
  if (currentPage == Page::PAUSE) {
    UnPauseGame();
  } else {
    PauseGame();
  }
}

void PauseManager::touchManager() {
  if (!input().pointerWentDown()) return;
  engine::SceneObject* hit = scene().raycastFromScreen(input().pointerPosition());
  if (hit) press(hit->name());
}

void PauseManager::press(std::string_view name) {
  namespace b = button::pause;
  if (name == b::kPause) {
    if (matchIsOver && matchIsOver() && currentPage == Page::PLAY) return;
    if (AdsManager::instance) AdsManager::instance->GameOver();
    // Shown before the toggle because a press while paused resumes, and UnPauseGame then hides it
    // again.
    setActiveIf(Image2Hide, true);
    toggle();
  } else if (name == b::kResume) {
    setActiveIf(Image2Hide, false);
    toggle();
  } else if (name == b::kRestart) {
    if (AdsManager::instance) AdsManager::instance->GameOver();
    setActiveIf(Image2Hide, false);
    UnPauseGame();
    leaveMatch();
    scenes().reloadScene();
  } else if (name == b::kMenu) {
    setActiveIf(Image2Hide, false);
    if (AdsManager::instance) AdsManager::instance->Exit();
    UnPauseGame();
    leaveMatch();
    scenes().loadScene(scene::kMenu);
  } else if (name == b::kContinueTournament) {
    // Only after a tournament match, which needs the tournament screen.
    if (!scenes().hasScene(scene::kTournament)) return;
    // Unlike restart and menu, this path does not call leaveMatch, so the leavingMatch callback
    // does not run.
    setActiveIf(Image2Hide, false);
    UnPauseGame();
    scenes().loadScene(scene::kTournament);
  }
}

void PauseManager::ResumeBtn() {
  UnPauseGame();
  currentPage = Page::PLAY;
}

void PauseManager::MenuBtn() {
  setActiveIf(Image2Hide, false);
  setActiveIf(loading, true);
  UnPauseGame();
  // leaveMatch waits for GoMenu, so the callback runs right before the scene changes and not when
  // the button is pressed.
  invokeAfter("GoMenu", kLeaveDelay, [this] { GoMenu(); });
}

void PauseManager::GoMenu() {
  if (AdsManager::instance) AdsManager::instance->GameOver();
  leaveMatch();
  scenes().loadScene(scene::kMenu);
}

void PauseManager::Restarter() {
  setActiveIf(loading, true);
  setActiveIf(Image2Hide, false);
  UnPauseGame();
  invokeAfter("GoRestart", kLeaveDelay, [this] { GoRestart(); });
}

void PauseManager::GoRestart() {
  if (AdsManager::instance) AdsManager::instance->onClickPlay();
  leaveMatch();
  scenes().reloadScene();
}
