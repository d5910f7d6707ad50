/*
 * Builds the main menu: buttons, status display, popups and ornaments, all wired to two
 * controllers that share one object, MenuController and MainMenuButton. Captions are made in
 * English and Arabic together and registered with the menu as pairs, so a language switch needs no
 * rebuilding. Some buttons get no action here and are known by their names; the widgets carry
 * their own action, run through the menu's pressWidget. The controllers come first because
 * everything after them registers with them or captures them by reference, and the anchoring comes
 * last because it looks finished objects up by name.
 */
#include <iterator>
#include <string>

#include "ads/ads_manager.h"
#include "ads/decorations.h"
#include "ads/rate_us_instance.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "frontend/button_names.h"
#include "frontend/exit_popup.h"
#include "frontend/main_menu_button.h"
#include "frontend/menu_controller.h"
#include "frontend/scene_names.h"
#include "frontend/settings_panel.h"
#include "frontend/store_links.h"
#include "frontend/texts.h"
#include "scenes/front_end_scenes.h"
#include "scenes/menu_sounds.h"
#include "scenes/screen_anchor.h"
#include "scenes/screen_frame.h"
#include "scenes/shop_scenes.h"
#include "shop/free_cash.h"

namespace scenes {

namespace {

using engine::SceneObject;
using engine::Vec3;
namespace names = button::menu;

const TextTable& en = kEnglishTexts;
const TextTable& ar = kArabicTexts;

std::string s(std::string_view v) { return std::string(v); }

// A tap target of the menu with its captions in the controller's language lists.
SceneObject& menuButton(engine::Scene& scene, MenuController& menu, std::string_view name, Vec3 at, Vec3 size,
                        engine::TextureId face, std::string_view english, std::string_view arabic) {
  // The lists are local and start empty, so the first entry of each is this button's own caption.
  // tapButton has to add one to both, or the indexing below fails. Unlike menuWidget, no click
  // action is attached here.
  std::vector<SceneObject*> eng, arab;
  SceneObject& b = tapButton(scene, s(name), at, size, face, s(english), s(arabic), eng, arab);
  menu.addLabelPair(eng[0], arab[0]);
  return b;
}

// A widget of the menu: the press pulses it and plays the tap, then runs `action`.
SceneObject& menuWidget(engine::Scene& scene, MenuController& menu, const std::string& name, Vec3 at, Vec3 size,
                        engine::TextureId face, std::string_view english, std::string_view arabic,
                        std::function<void()> action, SceneObject* parent = nullptr) {
  std::vector<SceneObject*> eng, arab;
  SceneObject& b = button(scene, name, at, size, face, s(english), s(arabic), eng, arab, parent);
  menu.addLabelPair(eng[0], arab[0]);
  // The action is moved into the closure because the parameter ends with this call. The menu and
  // the button are held by reference, so both must live as long as the button can be pressed.
  b.getComponent<engine::Button>()->onClick = [&menu, &b, action = std::move(action)] { menu.pressWidget(b, action); };
  return b;
}

// The greyed face and "soon" badge a scene button wears while its scene is not there.
SceneObject& unavailableLook(engine::Scene& scene, MenuController& menu, SceneObject& b) {
  const MenuArt& art = menuArt();
  // A child of the button, a little nearer the viewer. The grey quad of size 1 by 1 takes on the
  // button's scale and so covers its face exactly.
  SceneObject& look = object(scene, b.name() + "-Unavailable", {0, 0, -0.02f}, &b);
  quad(look, art.buttonGrey, {1, 1, 1});
  const Vec3 size = b.localScale();
  SceneObject& badge = object(scene, b.name() + "-Soon", {0.36f, 0.5f, -0.1f}, &look);
  // Dividing by the button's size keeps the badge 2.8 by 1 units on every button: on one 10 wide
  // the factor is 0.28, on one 7 wide it is 0.4.
  quad(badge, art.badge, {2.8f / size.x, 1.0f / size.y, 1});
  SceneObject& holder = object(scene, b.name() + "-SoonCaption", {0, 0, -0.05f}, &badge);
  // Undoes the badge's width, since the badge is 2.8 wide and 1 high. Without it the letters would
  // be stretched 2.8 times sideways.
  holder.setLocalScale({1 / 2.8f, 1, 1});
  const LabelPair soon = labelPair(scene, b.name() + "-SoonText", {0, 0, 0}, s(en.soon), s(ar.soon), 0.62f,
                                   engine::Color::rgb(255, 255, 255), &holder);
  menu.addLabelPair(&soon.english->object(), &soon.arabic->object());
  return look;
}

// In front of every still item of the menu (buttons stand at 2, their captions just before).
constexpr float kOrnamentZ = 0.8f;
// The menu's ornaments move six times a second, together: the menu left alone is drawn six times
// a second, not at the display's rate (each drawn frame redraws them over the cached still screen).
constexpr float kOrnamentSteps = 6;

}  // namespace

void buildMenuScene(engine::Scene& scene) {
  const MenuArt& art = menuArt();
  screenFrame(scene);

  // One object carries the sound source and both controllers. They are made before any button
  // because the helpers need `menu`, and the exit and free-coins actions need `popups`.
  SceneObject& controller = object(scene, "MenuController", {0, 0, 0});
  controller.addComponent<engine::AudioSource>();
  MenuController& menu = controller.addComponent<MenuController>();
  menu.tapSfx = menuTapSound();
  MainMenuButton& popups = controller.addComponent<MainMenuButton>();

  // ---- The game's emblem -------------------------------------------------------------------
  quad(object(scene, "Logo", {-12.5f, 3.4f, 5}), art.logo, {8.5f, 8.5f, 1});
  const LabelPair title = labelPair(scene, "Title", {-12.5f, -2.4f, 4}, s(en.title), s(ar.title), 2.4f, kTitleGold);
  menu.addLabelPair(&title.english->object(), &title.arabic->object());

  // ---- Wins and balance --------------------------------------------------------------------
  quad(object(scene, "StatusPlate", {10.5f, 9.0f, 4}), art.panel, {15, 2.2f, 1});
  // A smaller z is nearer the viewer: the plate stands at 4, so the icon and the figures go to 3
  // to show on top of it.
  quad(object(scene, "TrophyIcon", {4.6f, 9.0f, 3}), art.trophy, {1.6f, 1.6f, 1});
  const LabelPair wins = labelPair(scene, "WinsCaption", {7.0f, 9.0f, 3}, s(en.wins), s(ar.wins), 0.8f);
  menu.addLabelPair(&wins.english->object(), &wins.arabic->object());
  menu.playerWins = &label(scene, "PlayerWins", {9.4f, 9.0f, 3}, "0", 1.0f, kTitleGold);
  // The coin status opens the coin packs, like the coins button.
  SceneObject& status = makeTappable(object(scene, s(names::kCoinStatus), {14.6f, 9.0f, 3}));
  status.setLocalScale({6.4f, 2.0f, 1});
  SceneObject& statusHolder = object(scene, "CoinStatusContent", {0, 0, -0.05f}, &status);
  // Cancels the scale of the tap target, so that the children's places and sizes are in plain
  // scene units again: the icon at -2.2 stands at x 14.6 - 2.2 = 12.4.
  statusHolder.setLocalScale({1 / 6.4f, 1 / 2.0f, 1});
  // The offset takes the coin out to z 3 - 0.05 - 2.2 = 0.75, among the ornaments, because it is
  // animated as they are and must stand in front of the still items. Moving the status in depth
  // means changing this offset too.
  quad(object(scene, "CoinIcon", {-2.2f, 0, kOrnamentZ - 3}, &statusHolder), art.coin, {1.5f, 1.5f, 1});
  // The free-coins popup further down is given this same label as its balance, so it has to exist
  // before that popup is wired.
  menu.playerMoney = &label(scene, "PlayerMoney", {0.8f, 0, 0}, "0", 1.0f, kTitleGold, &statusHolder);

  // ---- The three modes and quick play -------------------------------------------------------
#if CARROM_ONLINE
  // With online play the column holds five: ONLINE under the two local modes.
  const Vec3 modeSize{10, 2.3f, 1};
  // The gap between 3.4 and -2.2 is left for ONLINE at 0.6, which makes an even step of 2.8. The
  // four entries keep the same meaning in both builds, so the code below can index them without
  // asking which one it is.
  const float modeY[] = {6.2f, 3.4f, -2.2f, -5.0f};
  menuWidget(scene, menu, "OnlineBtn", {3.5f, 0.6f, 2}, modeSize, art.buttonBlue, en.online, ar.online,
             [&scene] { scene.runtime().scenes().loadScene(scene::kOnline); });
#else
  const Vec3 modeSize{10, 2.6f, 1};
  // Four taller buttons at a step of 3.2, 0.6 apart. The last stays at -5.0 as with online play,
  // so the loading line under it fits both builds.
  const float modeY[] = {4.6f, 1.4f, -1.8f, -5.0f};
#endif
  menuButton(scene, menu, names::kOnePlayer, {3.5f, modeY[0], 2}, modeSize, art.buttonGreen, en.onePlayer, ar.onePlayer);
  menuButton(scene, menu, names::kTwoPlayers, {3.5f, modeY[1], 2}, modeSize, art.buttonGreen, en.twoPlayers, ar.twoPlayers);
  SceneObject& tournament = menuButton(scene, menu, names::kTournament, {3.5f, modeY[2], 2}, modeSize, art.buttonBlue,
                                       en.tournament, ar.tournament);
  menuWidget(scene, menu, "QuickPlayBtn", {3.5f, modeY[3], 2}, modeSize, art.buttonGold, en.play, ar.play,
             [&menu] { menu.OnPlayButton(); });

  // ---- Shop, coins, help -------------------------------------------------------------------
  const Vec3 sideSize{7, 2.4f, 1};
  SceneObject& shop = menuButton(scene, menu, names::kShop, {14.6f, 4.6f, 2}, sideSize, art.buttonGold, en.shop, ar.shop);
  SceneObject& coins =
      menuButton(scene, menu, names::kBuyCoins, {14.6f, 1.4f, 2}, sideSize, art.buttonGold, en.coins, ar.coins);
  menuWidget(scene, menu, "HelpBtn", {14.6f, -1.8f, 2}, sideSize, art.buttonBlue, en.help, ar.help,
             [&menu] { menu.OnHelp(); });
  // Each entry ties a button to the scene it opens and to the grey look it wears while that scene
  // is not there. The looks are built here for all three, so the controller only has to show or
  // hide them.
  menu.sceneButtons.push_back({&tournament, scene::kTournament, &unavailableLook(scene, menu, tournament)});
  menu.sceneButtons.push_back({&shop, scene::kShop, &unavailableLook(scene, menu, shop)});
  menu.sceneButtons.push_back({&coins, scene::kBuyCoinPack, &unavailableLook(scene, menu, coins)});

  // ---- Bottom row: language, links, exit ---------------------------------------------------
  const Vec3 rowSize{6, 1.9f, 1};
  const float rowY = -8.9f;
  // These captions are kept from the menu's language lists on purpose: the words on a language
  // button depend on the button and not on the language in use.
  std::vector<SceneObject*> ignoredEng, ignoredArab;
  // Each language button is captioned with the language it switches to, in both lists.
  SceneObject& toArabic = tapButton(scene, s(names::kLanguageEnglish), {-15.4f, rowY, 2}, rowSize, art.buttonGold,
                                    s(en.languageSwitch), s(en.languageSwitch), ignoredEng, ignoredArab);
  SceneObject& toEnglish = tapButton(scene, s(names::kLanguageArabic), {-15.4f, rowY, 2}, rowSize, art.buttonGold,
                                     s(ar.languageSwitch), s(ar.languageSwitch), ignoredEng, ignoredArab);
  // Both captions of a language button hold the same words in the same place, so one of them is
  // switched off to avoid drawing the text twice. As they are not registered with the menu, no
  // language switch through its label pairs turns it on again.
  for (SceneObject* twin : ignoredArab) twin->setActive(false);
  // The fields are named after the language in use, the local names after the one the button leads
  // to, hence the crossing. The two buttons share one spot, so only one may show at a time.
  menu.lang_opt_eng = &toArabic;
  menu.lang_opt_arb = &toEnglish;
  menuWidget(scene, menu, "RateBtn", {-8.6f, rowY, 2}, rowSize, art.buttonGold, en.rate, ar.rate,
             [&menu] { menu.OnRateUs(); });
  menuWidget(scene, menu, "MoreGamesBtn", {-1.8f, rowY, 2}, rowSize, art.buttonGold, en.moreGames, ar.moreGames,
             [&menu] { menu.OnMoregames(); });
  menuWidget(scene, menu, "PrivacyBtn", {5.0f, rowY, 2}, rowSize, art.buttonGold, en.privacy, ar.privacy,
             [&menu] { menu.OnPrivacy(); });
  // The action reaches for the exit popup only when pressed, so it may be attached here although
  // popups.popupExit is set further down.
  menuWidget(scene, menu, "ExitBtn", {15.4f, rowY, 2}, rowSize, art.buttonRed, en.exit, ar.exit,
             [&popups] { popups.OnClickExit(); });

  // ---- Loading line for quick play ---------------------------------------------------------
  SceneObject& loading = object(scene, "Loading", {3.5f, -7.1f, 1});
  const LabelPair loadingText = labelPair(scene, "LoadingText", {0, 0, 0}, s(en.loading), s(ar.loading), 0.9f,
                                          kTitleGold, &loading);
  menu.addLabelPair(&loadingText.english->object(), &loadingText.arabic->object());
  loading.setActive(false);
  menu.loading = &loading;

  // ---- Help panel --------------------------------------------------------------------------
  SceneObject& help = object(scene, "Help", {0, 0, -10});
  blocker(scene, s(button::kHelpPanel), -10, engine::Color{0, 0, 0, 0.6f}, &help);
  quad(object(scene, "HelpBoard", {0, 0, -0.5f}, &help), art.popupPanel, {33, 20, 1});
  const LabelPair helpTitle =
      labelPair(scene, "HelpTitle", {0, 8.2f, -0.6f}, s(en.helpTitle), s(ar.helpTitle), 1.4f, kTitleGold, &help);
  menu.addLabelPair(&helpTitle.english->object(), &helpTitle.arabic->object());
  // Two pages of rules, chosen by the tabs under the title: how to shoot stays on both, the
  // Points match's rules or the Classic match's below it.
  SceneObject& pointsPage = object(scene, "HelpPointsPage", {0, 0, 0}, &help);
  SceneObject& classicPage = object(scene, "HelpClassicPage", {0, 0, 0}, &help);
  const auto helpLine = [&](const std::string& name, size_t row, std::string_view english, std::string_view arabic,
                            SceneObject* parent) {
    // Row 0 stands at 4.9 and each further row 1.45 lower, so row 4 is at -0.9 and row 8 at -6.7.
    // A row 9 would run into the Close button, whose upper edge is at -7.25.
    const float y = 4.9f - static_cast<float>(row) * 1.45f;
    const LabelPair line = labelPair(scene, name, {0, y, -0.6f}, s(english), s(arabic), 0.78f, kLabelCream, parent);
    menu.addLabelPair(&line.english->object(), &line.arabic->object());
  };
  constexpr size_t kShootingLines = 4;
  // The first four lines hang on the panel itself and so stay whichever page is shown; the rest
  // belong to the Points page. The count comes from the English table, so the Arabic one needs at
  // least as many lines.
  for (size_t i = 0; i < en.helpLines.size(); ++i)
    helpLine("HelpLine-" + std::to_string(i), i, en.helpLines[i], ar.helpLines[i], i < kShootingLines ? &help : &pointsPage);
  // Classic lines start at row 4, the same place as the first line of the Points page. The two
  // pages therefore overlap and must not show together.
  for (size_t i = 0; i < en.helpClassicLines.size(); ++i)
    helpLine("HelpClassicLine-" + std::to_string(i), kShootingLines + i, en.helpClassicLines[i], ar.helpClassicLines[i],
             &classicPage);
  menu.helpPointsPage = &pointsPage;
  menu.helpClassicPage = &classicPage;
  menu.helpTabFace = art.buttonBlue;
  menu.helpTabChosenFace = art.buttonGold;
  // The tabs start with the faces of a chosen Points tab, gold, and an unchosen Classic tab, blue.
  // These have to agree with helpTabChosenFace and helpTabFace above.
  menu.helpPointsTab = &menuWidget(scene, menu, "HelpPoints", {-3.4f, 6.6f, -0.7f}, {6.4f, 1.6f, 1}, art.buttonGold,
                                   en.rulesPoints, ar.rulesPoints, [&menu] { menu.showHelpPage(false); }, &help);
  menu.helpClassicTab = &menuWidget(scene, menu, "HelpClassic", {3.4f, 6.6f, -0.7f}, {6.4f, 1.6f, 1}, art.buttonBlue,
                                    en.rulesClassic, ar.rulesClassic, [&menu] { menu.showHelpPage(true); }, &help);
  menuWidget(scene, menu, "HelpClose", {0, -8.2f, -0.7f}, {6, 1.9f, 1}, art.buttonGreen, en.close, ar.close,
             [&menu] { menu.OnCrossButton(); }, &help);
  // Switched off only after it is complete; the controller keeps the pointer to show it later.
  help.setActive(false);
  menu.helpPanel = &help;

  // ---- Exit confirmation -------------------------------------------------------------------
  SceneObject& exitPopup = object(scene, "PopupExit", {0, 0, -12});
  blocker(scene, s(button::kExitPopupPanel), -12, engine::Color{0, 0, 0, 0.6f}, &exitPopup);
  quad(object(scene, "ExitBoard", {0, 0, -0.5f}, &exitPopup), art.popupPanel, {18, 10, 1});
  const LabelPair question = labelPair(scene, "ExitQuestion", {0, 2.0f, -0.6f}, s(en.exitQuestion),
                                       s(ar.exitQuestion), 1.2f, kLabelCream, &exitPopup);
  menu.addLabelPair(&question.english->object(), &question.arabic->object());
  std::vector<SceneObject*> eng, arab;
  // Yes is a plain tap target known by its name and gets no action here, while No below carries
  // its own and calls the popup's logic directly.
  tapButton(scene, s(names::kQuit), {-4.2f, -2.2f, -0.7f}, {6.4f, 2.2f, 1}, art.buttonRed, s(en.yes), s(ar.yes), eng,
            arab, &exitPopup);
  menu.addLabelPair(eng[0], arab[0]);
  // The logic sits on the popup's own object, so the reference captured by the No button lives as
  // long as that button does.
  auto& exitLogic = exitPopup.addComponent<Exit_popup>();
  menuWidget(scene, menu, "ExitNo", {4.2f, -2.2f, -0.7f}, {6.4f, 2.2f, 1}, art.buttonGreen, en.no, ar.no,
             [&exitLogic] { exitLogic.onclickNo(); }, &exitPopup);
  exitPopup.setActive(false);
  popups.popupExit = &exitPopup;

  // ---- Free coins ----------------------------------------------------------------------------
  // A video for coins: the offer, then the coins announced once the video has paid them, or a
  // word that no video is ready.
  menuWidget(scene, menu, "FreeCoinsBtn", {14.6f, -5.0f, 2}, sideSize, art.buttonGreen, en.freeCoins, ar.freeCoins,
             [&popups] { popups.OnClickbtnFreeCash(); });
  SceneObject& freeCash = object(scene, "PopupFreeCash", {0, 0, -12});
  blocker(scene, s(button::kFreeCashPanel), -12, engine::Color{0, 0, 0, 0.6f}, &freeCash);
  quad(object(scene, "FreeCashBoard", {0, 0, -0.5f}, &freeCash), art.popupPanel, {20, 12, 1});
  const LabelPair freeTitle = labelPair(scene, "FreeCashTitle", {0, 4.2f, -0.6f}, s(en.freeCoinsTitle),
                                        s(ar.freeCoinsTitle), 1.4f, kTitleGold, &freeCash);
  menu.addLabelPair(&freeTitle.english->object(), &freeTitle.arabic->object());
  FreeCash& cash = freeCash.addComponent<FreeCash>();
  // The amount paid and the amount printed in the offer below come from the same constant, so the
  // promise and the payment cannot drift apart.
  cash.reward = kFreeCoinsReward;
  cash.balance = menu.playerMoney;

  // The offer, the reward and the no-video message are three groups in the same place on one
  // board, each handed to FreeCash by pointer. Only one of them may show at a time; the title and
  // the Close button belong to the popup and serve all three.
  SceneObject& offer = object(scene, "FreeCashOffer", {0, 0, -0.6f}, &freeCash);
  const LabelPair offerQuestion = labelPair(scene, "FreeCashQuestion", {0, 2.0f, 0}, s(en.freeCoinsQuestion),
                                       s(ar.freeCoinsQuestion), 0.9f, kLabelCream, &offer);
  menu.addLabelPair(&offerQuestion.english->object(), &offerQuestion.arabic->object());
  quad(object(scene, "FreeCashOfferCoin", {-1.6f, 0.3f, 0}, &offer), art.coin, {1.4f, 1.4f, 1});
  label(scene, "FreeCashOfferAmount", {0.6f, 0.3f, 0}, "+" + std::to_string(kFreeCoinsReward), 1.1f, kTitleGold,
        &offer);
  menuWidget(scene, menu, "FreeCashWatch", {0, -1.9f, -0.1f}, {6.4f, 2.2f, 1}, art.buttonGreen, en.watch, ar.watch,
             [&cash] { cash.btnViewAdd(); }, &offer);
  cash.popupViewAddsConfirmation = &offer;

  SceneObject& got = object(scene, "FreeCashReward", {0, 0, -0.6f}, &freeCash);
  const LabelPair added = labelPair(scene, "FreeCashAdded", {0, 1.4f, 0}, s(en.coinsAdded), s(ar.coinsAdded), 1.0f,
                                    kLabelCream, &got);
  menu.addLabelPair(&added.english->object(), &added.arabic->object());
  quad(object(scene, "FreeCashRewardCoin", {-1.6f, -0.6f, 0}, &got), art.coin, {1.4f, 1.4f, 1});
  cash.cash = &label(scene, "FreeCashAmount", {0.6f, -0.6f, 0}, "0", 1.2f, kTitleGold, &got);
  cash.popupGetReward = &got;

  SceneObject& none = object(scene, "FreeCashNoVideo", {0, 0, -0.6f}, &freeCash);
  const LabelPair noVideo = labelPair(scene, "FreeCashNoVideoText", {0, 0.6f, 0}, s(en.noVideo), s(ar.noVideo), 0.9f,
                                      kLabelCream, &none);
  menu.addLabelPair(&noVideo.english->object(), &noVideo.arabic->object());
  cash.popupRewardNotAvailble = &none;

  // A child of the popup and not of one of the three groups, so the player can leave from
  // whichever is showing.
  menuWidget(scene, menu, "FreeCashClose", {0, -4.5f, -0.7f}, {6, 1.9f, 1}, art.buttonRed, en.close, ar.close,
             [&cash] { cash.btnClosePopup(); }, &freeCash);
  freeCash.setActive(false);
  popups.popupFreeCash = &freeCash;

  // ---- Settings: sound, quick turns, the aim guide, the language ---------------------------
  SceneObject& settings = object(scene, "PopupSettings", {0, 0, -12});
  blocker(scene, s(button::kSettingsPanel), -12, engine::Color{0, 0, 0, 0.6f}, &settings);
  quad(object(scene, "SettingsBoard", {0, 0, -0.5f}, &settings), art.popupPanel, {20, 16, 1});
  const LabelPair settingsTitle = labelPair(scene, "SettingsTitle", {0, 6.2f, -0.6f}, s(en.settings), s(ar.settings),
                                            1.4f, kTitleGold, &settings);
  menu.addLabelPair(&settingsTitle.english->object(), &settingsTitle.arabic->object());
  SettingsPanel& panel = settings.addComponent<SettingsPanel>();
  panel.panel = &settings;
  panel.onFace = art.buttonGreen;
  // The same x as the toggle buttons get in the loop below; change the two together.
  panel.toggleX = 4.6f;
  panel.offFace = art.buttonGrey;
  // One row of the panel as data: the toggle it controls and the member function a press runs. The
  // loop below can then build all four alike, and a new setting needs a new row and room for it.
  struct Row {
    const char* name;
    std::string_view english, arabic;
    SettingsPanel::Toggle* toggle;
    void (SettingsPanel::*action)();
    float y;
  };
  // Rows stand 2.5 apart, which leaves 0.6 between toggles 1.9 high. The lowest toggle ends at
  // -4.75 and the Close button starts at -5.35, so a fifth row would need a new layout.
  const Row rows[] = {{"SettingsSound", en.sound, ar.sound, &panel.sound, &SettingsPanel::toggleSound, 3.7f},
                      {"SettingsQuickTurns", en.quickTurns, ar.quickTurns, &panel.quickTurns,
                       &SettingsPanel::toggleQuickTurns, 1.2f},
                      {"SettingsAimGuide", en.aimGuide, ar.aimGuide, &panel.aimGuide, &SettingsPanel::toggleAimGuide,
                       -1.3f},
                      {"SettingsLanguage", en.language, ar.language, &panel.language, &SettingsPanel::switchLanguage,
                       -3.8f}};
  for (const Row& row : rows) {
    const LabelPair caption = labelPair(scene, std::string(row.name) + "Caption", {-3.6f, row.y, -0.6f},
                                        s(row.english), s(row.arabic), 0.9f, kLabelCream, &settings);
    // Arabic reads from the right: its caption stands where the English toggle does.
    caption.arabic->object().setLocalPosition({3.6f, row.y, -0.6f});
    menu.addLabelPair(&caption.english->object(), &caption.arabic->object());
    std::vector<SceneObject*> toggleEng, toggleArab;
    SceneObject& toggle = button(scene, row.name, {4.6f, row.y, -0.7f}, {6.0f, 1.9f, 1}, art.buttonGreen, "", "",
                                 toggleEng, toggleArab, &settings);
    menu.addLabelPair(toggleEng[0], toggleArab[0]);
    // The member pointer is copied into the closure, not the row: `rows` is a local array and is
    // gone when the button is pressed. The panel and the toggle belong to the scene and may be
    // held by reference.
    toggle.getComponent<engine::Button>()->onClick = [&menu, &toggle, &panel, action = row.action] {
      menu.pressWidget(toggle, [&panel, action] { (panel.*action)(); });
    };
    panel.toggleButtons.push_back(&toggle);
    // Gives the panel the face and both captions of this button, so that it can change picture and
    // words when the setting changes. The pointers lead to fields of `panel` itself, through the
    // address stored in the row.
    row.toggle->face = toggle.getComponent<engine::Renderer>();
    row.toggle->english = toggleEng[0]->getComponent<engine::TextLabel>();
    row.toggle->arabic = toggleArab[0]->getComponent<engine::TextLabel>();
  }
  menuWidget(scene, menu, "SettingsClose", {0, -6.3f, -0.7f}, {6, 1.9f, 1}, art.buttonGreen, en.close, ar.close,
             [&panel] { panel.close(); }, &settings);
  // The language can also be changed from the settings, so the menu is told to bring its own pair
  // of language buttons in the bottom row into line.
  panel.onLanguageChanged = [&menu] { menu.showLanguageButtons(); };
  menuWidget(scene, menu, "SettingsBtn", {-15.4f, 9.0f, 2}, {6, 1.9f, 1}, art.buttonBlue, en.settings, ar.settings,
             [&panel] { panel.open(); });

  // ---- Cross-promotion and decorations (adverts and popups) --------------------------------
  // A pulsing icon of another game under the title, on a slowly turning ring; a tap opens its
  // store page and shows another.
  // The moving ornaments stand in front of the still screen (nothing else covers them), so the
  // cached still back under them holds every other item and a frame redraws only them.
  quad(object(scene, "CrossPromoRing", {-12.5f, -5.5f, kOrnamentZ + 0.1f}), art.ring, {3.8f, 3.8f, 1})
      .object()
      .addComponent<Rotator>()
      .stepsPerSecond = kOrnamentSteps;
  // The icon stands 0.1 in front of its ring. It is a separate object from the promo logic, which
  // reaches it through ICONIMAGE, and from the ring, so the ring can turn without turning the
  // icon.
  SceneObject& promoIcon = object(scene, "CrossPromoIcon", {-12.5f, -5.5f, kOrnamentZ});
  quad(promoIcon, art.logo, {2.6f, 2.6f, 1});
  CrossPromoTamsel& promo = object(scene, "CrossPromo", {0, 0, 0}).addComponent<CrossPromoTamsel>();
  promo.ICONIMAGE = &promoIcon;
  promo.stepsPerSecond = kOrnamentSteps;
  promo.icons = {art.logo, art.trophy, art.coin};
  promo.links_Android.assign(std::begin(links::kCrossPromoAndroid), std::end(links::kCrossPromoAndroid));
  promo.links_iOS.assign(std::begin(links::kCrossPromoIos), std::end(links::kCrossPromoIos));
  // Goes straight to openlink, without the pulse and tap sound that pressWidget gives the other
  // buttons.
  promoIcon.addComponent<engine::Button>().onClick = [&promo] { promo.openlink(); };
  // Each opening of the menu is an occasion for the rating prompt.
  object(scene, "RateOccasion", {0, 0, 0}).addComponent<RateUsOccasion>();
  // The balance's coin beats now and then.
  if (SceneObject* coin = scene.findByName("CoinIcon"))
    coin->addComponent<HeartBeatAnimationEffect>().stepsPerSecond = kOrnamentSteps;

  // ---- At the window's edges on any shape: the emblem left, the status top right, the side
  // column right, the bottom row at the foot; the modes stay in the middle.
  anchorNamed(scene, {"Logo", "Title", "CrossPromoRing", "CrossPromoIcon"}, -1, 0);
  // The two numbers choose the edge: 1, 1 is right and top, -1 is left or bottom, and 0 leaves
  // that direction alone. The coin and the balance figure are not listed because they are children
  // of the coin status and move with it.
  anchorNamed(scene, {"StatusPlate", "TrophyIcon", "WinsCaption", "PlayerWins", names::kCoinStatus}, 1, 1);
  anchorNamed(scene, {names::kShop, names::kBuyCoins, "HelpBtn", "FreeCoinsBtn"}, 1, 0);
  // Both language buttons are listed, or the two would stand in different places once the window's
  // shape changes.
  anchorNamed(scene, {names::kLanguageEnglish, names::kLanguageArabic, "RateBtn", "MoreGamesBtn", "PrivacyBtn"}, -1, -1);
  // The exit button shares the bottom row but holds to the right edge, so a wider window opens the
  // gap between it and the links.
  anchorNamed(scene, {"ExitBtn"}, 1, -1);
}

}  // namespace scenes
