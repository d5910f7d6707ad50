#include <string>

#include "engine/audio/audio_source.h"
#include "engine/render/draw_ahead.h"
#include "frontend/button_names.h"
#include "frontend/pause_manager.h"
#include "frontend/tags.h"
#include "frontend/texts.h"
#include "match/board_geometry.h"
#include "match/global_game_manager.h"
#include "play/first_match_hints.h"
#include "scenes/front_end_scenes.h"
#include "scenes/game_art.h"
#include "scenes/menu_art.h"
#include "scenes/menu_sounds.h"
#include "scenes/scene_kit.h"
#include "scenes/screen_anchor.h"
#include "scenes/turn_banner.h"

namespace scenes {

using geometry::kBoardCenterY;

namespace {
using engine::Color;
using engine::SceneObject;
using engine::Vec3;
std::string s(std::string_view v) { return std::string(v); }

// In front of everything the match shows (its status screen stands at z -6).
constexpr float kPauseZ = -20;
// The turn banner and what it shows on the two side panels.
void addTurnBanner(engine::Scene& scene, GlobalGameManager* gm) {
  const GameArt& gameArt_ = gameArt();
  SceneObject& holder = object(scene, "TurnBanner", {0, 0, 0});
  holder.addComponent<engine::AudioSource>();
  TurnBanner& turns = holder.addComponent<TurnBanner>();
  turns.referee = gm;
  turns.tick = menuTapSound();
  // Over the board, under the pocket banners' rows and the status screen; it takes no taps.
  SceneObject& banner = object(scene, "TurnBannerStrip", {0, kBoardCenterY, -3});
  turns.plate = &quad(object(scene, "TurnBannerPlate", {0, 0, 0}, &banner), 0, {17.5f, 2.4f, 1},
                      Color{0.08f, 0.05f, 0.03f, 0.72f});
  turns.caption = &label(scene, "TurnBannerCaption", {0, -0.22f, -0.1f}, "", 1.35f, Color::rgb(255, 210, 90), &banner);
  turns.timeUpCaption =
      &label(scene, "TurnBannerTimeUp", {0, 0.78f, -0.1f}, "", 0.62f, Color::rgb(255, 90, 80), &banner);
  turns.banner = &banner;
  // Each side's banner stands in the half of the board its shots go into, beyond the rack of
  // every formation and short of the far baseline.
  turns.side1BannerY = kBoardCenterY + 4.9f;
  turns.side2BannerY = kBoardCenterY - 4.9f;

  const auto sidePanel = [&](const char* panelName, const std::string& prefix, SceneObject*& light, SceneObject*& dim) {
    SceneObject* panel = scene.findByNameIncludingInactive(panelName);
    if (!panel) return;
    const Vec3 at = panel->position();
    const Vec3 size = panel->localScale();
    SceneObject& glow = object(scene, prefix + "Light", {at.x, at.y, at.z + 0.05f});
    quad(glow, gameArt_.panel, {size.x + 0.7f, size.y + 0.7f, 1}, Color::rgb(255, 215, 110));
    light = &glow;
    // The shade leaves the panel's buttons clear (SHOOT and PAUSE stand in its lowest part).
    const float bottom = kBoardCenterY - 3.2f, top = at.y + size.y / 2;
    SceneObject& shade = object(scene, prefix + "Dim", {at.x, (bottom + top) / 2, -1.2f});
    quad(shade, gameArt_.panel, {size.x, top - bottom, 1}, Color{0, 0, 0, 0.55f});
    dim = &shade;
    // Both keep to their panel, which keeps to the window's edge and widens (`at` and `size`
    // are its reference place and width).
    const ScreenAnchor* panelAnchor = panel->getComponent<ScreenAnchor>();
    for (SceneObject* o : {&glow, &shade}) {
      auto* a = anchor(*o, ScreenAnchor::kBySide, 0).getComponent<ScreenAnchor>();
      a->widen = panelAnchor ? panelAnchor->widen : 0;
      a->stretches = true;
    }
  };
  sidePanel("Player1Panel", "Player1Panel", turns.side1Light, turns.side1Dim);
  sidePanel("Player2Panel", "Player2Panel", turns.side2Light, turns.side2Dim);
  const auto fillOf = [&](const char* name) -> engine::Renderer* {
    SceneObject* fill = scene.findByNameIncludingInactive(name);
    return fill ? fill->getComponent<engine::Renderer>() : nullptr;
  };
  turns.side1ClockFill = fillOf("P1TimeBarFill");
  turns.side2ClockFill = fillOf("P2TimeBarFill");
  turns.normalFill1 = gameArt_.barFill1;
  turns.normalFill2 = gameArt_.barFill2;
  turns.warningFill = gameArt_.barFillWarning;
  turns.pauseButton = scene.findByNameIncludingInactive(s(button::pause::kPause));
}

}  // namespace

void addMatchFrontEnd(engine::Scene& scene) {
  const MenuArt& art = menuArt();
  const TextTable& en = kEnglishTexts;
  const TextTable& ar = kArabicTexts;
  SceneObject* referee = scene.findByNameIncludingInactive(tag::kGameController);
  GlobalGameManager* gm = referee ? referee->getComponent<GlobalGameManager>() : nullptr;
  std::vector<SceneObject*> scratchEng, scratchArab;
  // The panel's captions follow the match's language lists.
  std::vector<SceneObject*>& eng = gm ? gm->eng_text : scratchEng;
  std::vector<SceneObject*>& arab = gm ? gm->arab_text : scratchArab;

  // ---- Pause panel: a shade that keeps the board from taking drags, and three buttons --------
  SceneObject& pausePlane = object(scene, "PausePlane", {0, kBoardCenterY, kPauseZ});
  blocker(scene, s(button::kPauseShade), kPauseZ, Color{0, 0, 0, 0.55f}, &pausePlane);
  quad(object(scene, "PauseBoard", {0, 0, -0.5f}, &pausePlane), art.popupPanel, {14, 13, 1});
  const LabelPair heading =
      labelPair(scene, "PausedTitle", {0, 4.6f, -0.6f}, s(en.paused), s(ar.paused), 1.5f, Color::rgb(255, 210, 90),
                &pausePlane);
  eng.push_back(&heading.english->object());
  arab.push_back(&heading.arabic->object());
  const Vec3 size{8.4f, 2.2f, 1};
  makeTappable(button(scene, s(button::pause::kResume), {0, 1.8f, -0.7f}, size, art.buttonGreen, s(en.resume),
                      s(ar.resume), eng, arab, &pausePlane));
  makeTappable(button(scene, s(button::pause::kRestart), {0, -1.0f, -0.7f}, size, art.buttonGold, s(en.restart),
                      s(ar.restart), eng, arab, &pausePlane));
  makeTappable(button(scene, s(button::pause::kMenu), {0, -3.8f, -0.7f}, size, art.buttonGold, s(en.menu), s(ar.menu),
                      eng, arab, &pausePlane));

  // The PAUSE button stands in front of the shade, so that it also resumes; the glow round it
  // shows while it paused the match.
  SceneObject* pauseButton = scene.findByNameIncludingInactive(s(button::pause::kPause));
  Vec3 at = pauseButton ? pauseButton->position() : Vec3{0, 0, 0};
  at.z = kPauseZ - 1;
  if (pauseButton) pauseButton->setPosition(at);
  SceneObject& glow = object(scene, "PauseGlow", {at.x, at.y, at.z + 0.1f});
  quad(glow, art.buttonGold, {6.2f, 2.6f, 1}, Color{1, 1, 0.6f, 0.6f});
  // It keeps to its button, which keeps to the window's edge.
  const ScreenAnchor* buttonAnchor = pauseButton ? pauseButton->getComponent<ScreenAnchor>() : nullptr;
  anchor(glow, ScreenAnchor::kBySide, 0).getComponent<ScreenAnchor>()->widen = buttonAnchor ? buttonAnchor->widen : 0;
  glow.setActive(false);

  SceneObject& loading = object(scene, "PauseLoading", {0, kBoardCenterY - 6.2f, kPauseZ - 1});
  const LabelPair loadingText =
      labelPair(scene, "PauseLoadingText", {0, 0, 0}, s(en.loading), s(ar.loading), 1.0f, kLabelCream, &loading);
  eng.push_back(&loadingText.english->object());
  arab.push_back(&loadingText.arabic->object());
  loading.setActive(false);

  auto& pause = object(scene, "PauseManager", {0, 0, 0}).addComponent<PauseManager>();
  pause.pausePlane = &pausePlane;
  pause.Image2Hide = &glow;
  pause.loading = &loading;
  pause.leavingMatch = [] {
    GlobalGameManager::WhiteGeeti = 0;
    GlobalGameManager::opponentGoals = 0;
  };
  pause.matchIsOver = [] { return GlobalGameManager::gameIsFinished; };
  // The first PAUSE shows the panel at once, its pictures and captions made in earlier frames.
  object(scene, "PauseDrawAhead", {0, 0, 0}).addComponent<engine::DrawAhead>().objects = {&pausePlane, &glow};

  // ---- Whose turn: the banner, the panels lit and dimmed, the shot clocks' last seconds -------
  addTurnBanner(scene, gm);

  // ---- The first match's hints, below side 1's baseline, where pieces seldom roll ------------
  SceneObject& hintsObject = object(scene, "FirstMatchHints", {0, 0, 0});
  auto& hints = hintsObject.addComponent<FirstMatchHints>();
  constexpr float kHintY = -7.15f;
  SceneObject& plate = object(scene, "HintPlate", {0, kHintY, -1.3f});
  // See-through, so that a piece that does roll there still shows beneath the words.
  quad(plate, art.panel, {15.5f, 1.5f, 1}, Color{1, 1, 1, 0.6f});
  hints.plate = &plate;
  const std::string_view english[] = {en.hintSlide, en.hintShoot, en.hintPull};
  const std::string_view arabic[] = {ar.hintSlide, ar.hintShoot, ar.hintPull};
  for (int i = 0; i < FirstMatchHints::kHintCount; ++i) {
    const LabelPair line = labelPair(scene, "Hint-" + std::to_string(i), {0, kHintY, -1.4f}, s(english[i]),
                                     s(arabic[i]), 0.8f, Color::rgb(255, 230, 150));
    hints.english[static_cast<size_t>(i)] = &line.english->object();
    hints.arabic[static_cast<size_t>(i)] = &line.arabic->object();
  }
}

}  // namespace scenes
