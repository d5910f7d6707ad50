// MenuController: the main menu "Menu-c#". Shows the wins and the coin balance, saves the chosen
// mode and opens the match set-up, opens the shop and coin screens when they exist, switches
// the display language, and carries the help panel and the web links.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/renderer.h"
#include "frontend/screen_controller.h"

class MenuController final : public ScreenController {
 public:
  MenuController() : ScreenController(9) {}

  engine::SceneObject* loading = nullptr;      // shown by OnPlayButton
  engine::TextLabel* playerWins = nullptr;     // "PlayerWins"
  engine::TextLabel* playerMoney = nullptr;    // "PlayerMoney"
  engine::SceneObject* lang_opt_eng = nullptr; // "lang-option-eng", shown while English
  engine::SceneObject* lang_opt_arb = nullptr; // "lang-option-arb", shown while Arabic
  engine::SceneObject* helpPanel = nullptr;
  // The help panel's pages of rules (the Points match's, the Classic match's), the tabs that
  // choose them, and the tabs' faces.
  engine::SceneObject* helpPointsPage = nullptr;
  engine::SceneObject* helpClassicPage = nullptr;
  engine::SceneObject* helpPointsTab = nullptr;
  engine::SceneObject* helpClassicTab = nullptr;
  engine::TextureId helpTabFace = 0, helpTabChosenFace = 0;

  // A button that opens a scene another part of the game supplies. While that scene is not
  // there the button wears its `unavailable` look (a greyed face and a "soon" badge) and a tap
  // on it does nothing at all.
  struct SceneButton {
    engine::SceneObject* button = nullptr;
    std::string scene;
    engine::SceneObject* unavailable = nullptr;  // shown instead of the live face
  };
  std::vector<SceneButton> sceneButtons;

  // Banner, time scale 1 and the 0.02 s physics step, the wins and the balance, the language
  // button of the display language, the look of the scene buttons.
  void awake() override;
  // The screen never sleeps on the menu.
  void start() override;

  // Operations bound to the menu's widgets.
  void OnPlayButton();   // loading shown; Go after 2 s
  void Go();             // interstitial, then "Difficulty"
  void OnHelp();         // interstitial, then the help panel on the page of the saved rules
  void showHelpPage(bool classic);  // the Points or the Classic page, its tab lit
  void OnCrossButton();  // the help panel closed
  void OnMoregames();
  void OnRateUs();
  void OnPrivacy();
  void OnMoregames2();

  // Whether the scene a button opens is there.
  bool sceneAvailable(std::string_view name) const;
  // Shows the language button that switches away from the language on screen.
  void showLanguageButtons();

 protected:
  engine::Task pressButton(std::string_view name) override;

 private:
  engine::Task chooseMode(int gameMode, int isTournament);
  engine::Task openScene(std::string sceneName);
  engine::Task quitAfterWait();
  engine::Task switchLanguage(bool englishButton);
};
