/*
 * Runs the main menu: it shows the saved wins and money, marks the buttons whose scenes the game
 * lacks, and turns button names into tasks. Most tasks follow one pattern: sound, button
 * animation, a wait, then the scene change, quit or language switch. The game mode is passed on
 * through the preferences, which the set-up screen reads when it opens. The language lives in a
 * shared variable, and the two language buttons have to be kept in step with it.
 */
#include "frontend/count_text.h"
#include "frontend/menu_controller.h"

#include <string>

#include "ads/ads_manager.h"
#include "engine/core/time.h"
#include "engine/device/device.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "frontend/button_names.h"
#include "frontend/pub_r.h"
#include "frontend/scene_names.h"
#include "frontend/store_links.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"

namespace {
constexpr double kPressWait = 1;
constexpr double kPlayDelay = 2;

void setActiveIf(engine::SceneObject* o, bool active) {
  if (o && o->activeSelf() != active) o->setActive(active);
}
}  // namespace

// Sets the clock to normal speed whatever its scale was before, then fills the screen from the
// saved profile.
void MenuController::awake() {
  if (AdsManager::instance) AdsManager::instance->RequestBanner();
  clock().timeScale = 1;
  clock().fixedDeltaTime = 0.02f;
  // The wins have room for six characters before the coin: a larger count is shortened (1.2M).
  if (playerWins) playerWins->text = profile::shortCount(profile::readCount(prefs(), profile::kPlayerWins));
  if (playerMoney) playerMoney->text = std::to_string(profile::readCount(prefs(), profile::kPlayerMoney));
  // The button shown is the one that switches away from the language on screen, also when the
  // player comes back to the menu in Arabic.
  showLanguageButtons();
  // The same test guards the presses, so a button marked unavailable here also does nothing when
  // tapped.
  for (const SceneButton& b : sceneButtons) setActiveIf(b.unavailable, !sceneAvailable(b.scene));
}

void MenuController::start() { device().keepScreenOn(true); }

bool MenuController::sceneAvailable(std::string_view name) const { return scenes().hasScene(std::string(name)); }

void MenuController::showLanguageButtons() {
  const bool english = pubR::language_option == 0;
  setActiveIf(lang_opt_eng, english);
  setActiveIf(lang_opt_arb, !english);
}

engine::Task MenuController::pressButton(std::string_view name) {
  namespace b = button::menu;
  if (name == b::kOnePlayer) return chooseMode(0, 0);
  if (name == b::kTwoPlayers) return chooseMode(1, 0);
  if (name == b::kTournament) {
    // Has to be tested before chooseMode, which saves the mode and then opens the set-up screen:
    // without this, tournament mode would be saved with no tournament screen to play it on.
    if (!sceneAvailable(scene::kTournament)) return {};
    return chooseMode(0, 1);
  }
  if (name == b::kShop) return openScene(scene::kShop);
  if (name == b::kBuyCoins || name == b::kCoinStatus) return openScene(scene::kBuyCoinPack);
  if (name == b::kQuit) return quitAfterWait();
  if (name == b::kLanguageEnglish) return switchLanguage(true);
  if (name == b::kLanguageArabic) return switchLanguage(false);
  return {};
}

// Both values are written on every choice, so a one-player match after a tournament doesn't
// inherit the tournament flag.
engine::Task MenuController::chooseMode(int gameMode, int isTournament) {
  engine::SceneObject* pressed = hitInfo.object;
  playSfx(tapSfx);
  // Saved before the wait: leaving the game during it keeps the new mode.
  prefs().setInt(profile::kGameMode, gameMode);
  prefs().setInt(profile::kIsTournament, isTournament);
  startTask(animateButton(pressed));
  co_await engine::WaitSeconds{kPressWait};
  scenes().loadScene(scene::kConfig);
}

// The name is taken by value because the task outlives the call: it is used again after the wait,
// when a caller's string could be gone.
engine::Task MenuController::openScene(std::string sceneName) {
  if (!sceneAvailable(sceneName)) co_return;
  engine::SceneObject* pressed = hitInfo.object;
  playSfx(tapSfx);
  startTask(animateButton(pressed));
  co_await engine::WaitSeconds{kPressWait};
  scenes().loadScene(sceneName);
}

engine::Task MenuController::quitAfterWait() {
  engine::SceneObject* pressed = hitInfo.object;
  playSfx(tapSfx);
  startTask(animateButton(pressed));
  co_await engine::WaitSeconds{kPressWait};
  device().quit();
}

// The argument tells which button was tapped, not which language is wanted. Tapping the English
// button while language_option is 0 sets it to 1, hides that button and shows the Arabic one, the
// same state showLanguageButtons would give.
engine::Task MenuController::switchLanguage(bool englishButton) {
  engine::SceneObject* pressed = hitInfo.object;
  playSfx(tapSfx);
  startTask(animateButton(pressed));
  co_await engine::WaitSeconds{kPressWait};
  pubR::language_option = pubR::language_option == 0 ? 1 : 0;
  setActiveIf(lang_opt_eng, !englishButton);
  setActiveIf(lang_opt_arb, englishButton);
}

// Shows the loading picture first, so it covers the two seconds before Go changes the scene.
void MenuController::OnPlayButton() {
  setActiveIf(loading, true);
  invokeAfter("Go", kPlayDelay, [this] { Go(); });
}

void MenuController::Go() {
  if (AdsManager::instance) AdsManager::instance->onClickPlay();
  scenes().loadScene(scene::kDifficulty);
}

void MenuController::OnHelp() {
  if (AdsManager::instance) AdsManager::instance->onClickPlay();
  // The rules the player last chose are the ones it most likely wants to read.
  showHelpPage(profile::readRules(prefs()) == 1);
  setActiveIf(helpPanel, true);
}

// Shows one page, hides the other and gives each tab its matching face. With classic false, the
// points tab compares false == false and gets the chosen face, while the classic tab compares true
// == false and gets the plain one.
void MenuController::showHelpPage(bool classic) {
  setActiveIf(helpPointsPage, !classic);
  setActiveIf(helpClassicPage, classic);
  for (engine::SceneObject* tab : {helpPointsTab, helpClassicTab})
    if (tab != nullptr)
      if (auto* r = tab->getComponent<engine::Renderer>())
        r->texture = (tab == helpClassicTab) == classic ? helpTabChosenFace : helpTabFace;
}

void MenuController::OnCrossButton() { setActiveIf(helpPanel, false); }

void MenuController::OnMoregames() { device().openUrl(links::kMoreGames); }

void MenuController::OnRateUs() { device().openUrl(std::string(links::kRateUsPrefix) + device().packageId); }

void MenuController::OnPrivacy() { device().openUrl(links::kMakerPage); }

void MenuController::OnMoregames2() {
  // No second page yet: an empty address opens nothing.
  if (*links::kMoreGames2 != '\0') device().openUrl(links::kMoreGames2);
}
