#include <string>

#include "engine/audio/audio_source.h"
#include "engine/scene/runtime.h"
#include "frontend/button_names.h"
#include "frontend/config_controller.h"
#include "frontend/texts.h"
#include "profile/profile_values.h"
#include "scenes/formation_picture.h"
#include "scenes/formation_preview.h"
#include "scenes/match_assets_ahead.h"
#include "scenes/front_end_scenes.h"
#include "scenes/menu_sounds.h"
#include "scenes/screen_anchor.h"
#include "scenes/screen_frame.h"

namespace scenes {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
namespace names = button::config;

const TextTable& en = kEnglishTexts;
const TextTable& ar = kArabicTexts;
std::string s(std::string_view v) { return std::string(v); }

// The two sides' columns: their boards' inner edges clear of the middle column's arrows.
constexpr float kColumnX = 11.2f;
constexpr float kArrowX = 4.6f;     // arrows either side of a selector's middle
constexpr float kBarWidth = 4.6f;   // a full power bar (power 10)
const Vec3 kArrowSize{1.9f, 1.9f, 1};

void pair(ConfigController& c, const LabelPair& p) { c.addLabelPair(&p.english->object(), &p.arabic->object()); }

SceneObject& arrow(engine::Scene& scene, std::string_view name, Vec3 at, bool right, SceneObject* parent) {
  SceneObject& a = object(scene, s(name), at, parent);
  quad(a, right ? menuArt().arrowRight : menuArt().arrowLeft, kArrowSize);
  return makeTappable(a);
}

// A bar anchored at its left end, so that its x scale shortens it towards that end. The fill is
// `fillWidth` long at scale 1; the track shows `kBarWidth` of it.
SceneObject& bar(engine::Scene& scene, const std::string& name, Vec3 at, engine::TextureId fill, float fillWidth,
                 SceneObject* parent) {
  quad(object(scene, name + "Track", {at.x + kBarWidth / 2, at.y, at.z + 0.05f}, parent), menuArt().barTrack,
       {kBarWidth + 0.2f, 0.5f, 1});
  SceneObject& b = object(scene, name, at, parent);
  quad(object(scene, name + "Fill", {fillWidth / 2, 0, 0}, &b), fill, {fillWidth, 0.34f, 1});
  return b;
}

struct Side {
  SceneObject* teamSel;
  SceneObject* formationSel;
};

// One side's team and formation selectors; `side` 1 or 2.
Side sideSelectors(engine::Scene& scene, ConfigController& c, int side, float x, bool computer) {
  const MenuArt& art = menuArt();
  const std::string p = side == 1 ? "p1" : "p2";
  SceneObject& teamSel = object(scene, p + "TeamSel", {x, 3.2f, -1});
  // The side's board travels with its team selector (and hides with it in tournament mode).
  quad(object(scene, p + "Board", {0, -2.6f, 5}, &teamSel), art.panel, {12.4f, 15.4f, 1});
  const std::string_view enHeader = side == 1 ? en.player1 : computer ? en.computer : en.player2;
  const std::string_view arHeader = side == 1 ? ar.player1 : computer ? ar.computer : ar.player2;
  pair(c, labelPair(scene, p + "Header", {0, 3.5f, 0}, s(enHeader), s(arHeader), 1.1f, kTitleGold, &teamSel));
  SceneObject& flag = object(scene, p + "Team", {0, 0.6f, 0}, &teamSel);
  quad(flag, art.flags[side == 1 ? 11 : 12], {5.4f, 3.6f, 1});
  SceneObject& left =
      arrow(scene, side == 1 ? names::kP1TeamLeft : names::kP2TeamLeft, {-kArrowX, 0.6f, -0.1f}, false, &teamSel);
  SceneObject& right =
      arrow(scene, side == 1 ? names::kP1TeamRight : names::kP2TeamRight, {kArrowX, 0.6f, -0.1f}, true, &teamSel);
  const size_t first = side == 1 ? 0 : 2;
  c.teamArrows[first] = left.getComponent<engine::Renderer>();
  c.teamArrows[first + 1] = right.getComponent<engine::Renderer>();
  const LabelPair country = labelPair(scene, p + "Country", {0, -1.8f, 0}, "", "", 1.0f, kLabelCream, &teamSel);
  pair(c, country);
  // The bars' captions end a little short of the bars and clear of each other, whatever size a
  // short window draws them at.
  const LabelPair power = labelPair(scene, p + "PowerCaption", {-2.6f, -2.8f, 0}, s(en.power), s(ar.power), 0.72f,
                                    kLabelCream, &teamSel);
  pair(c, power);
  const LabelPair time = labelPair(scene, p + "TimeCaption", {-2.6f, -3.85f, 0}, s(en.turnTime), s(ar.turnTime), 0.72f,
                                   kLabelCream, &teamSel);
  pair(c, time);
  for (const LabelPair& caption : {power, time})
    for (engine::TextLabel* l : {caption.english, caption.arabic}) l->align = engine::TextAlign::Right;
  // Power over 10 fills the track; the turn time over 30 fills a third of its fill, so a turn
  // time of 10 s fills the track too.
  SceneObject& powerBar = bar(scene, p + "PowerBar", {-2.3f, -2.8f, 0}, art.barPower, kBarWidth, &teamSel);
  SceneObject& timeBar = bar(scene, p + "TimeBar", {-2.3f, -3.85f, 0}, art.barTime, 3 * kBarWidth, &teamSel);

  SceneObject& formationSel = object(scene, p + "FormationSel", {x, -2.9f, -1});
  const LabelPair fCaption = labelPair(scene, p + "FormationCaption", {0, 1.2f, 0}, s(en.formation), s(ar.formation),
                                       0.7f, kLabelCream, &formationSel);
  pair(c, fCaption);
  arrow(scene, side == 1 ? names::kP1FormationLeft : names::kP2FormationLeft, {-kArrowX, 0, -0.1f}, false,
        &formationSel);
  arrow(scene, side == 1 ? names::kP1FormationRight : names::kP2FormationRight, {kArrowX, 0, -0.1f}, true,
        &formationSel);
  quad(object(scene, p + "FormationPlate", {0, 0, 0.05f}, &formationSel), art.panel, {6.6f, 1.7f, 1});
  const LabelPair formation = labelPair(scene, p + "FormationLabel", {0, 0, 0}, "", "", 0.85f, kTitleGold, &formationSel);
  pair(c, formation);

  if (side == 1) {
    c.p1Team = &flag;
    c.Player1 = country.english;
    c.Player1_arab = country.arabic;
    c.p1PowerBar = &powerBar;
    c.p1TimeBar = &timeBar;
    c.p1FormationLabel = formation.english;
    c.p1FormationLabel_arab = formation.arabic;
  } else {
    c.p2Team = &flag;
    c.Player2 = country.english;
    c.Player2_arab = country.arabic;
    c.p2PowerBar = &powerBar;
    c.p2TimeBar = &timeBar;
    c.p2FormationLabel = formation.english;
    c.p2FormationLabel_arab = formation.arabic;
  }
  return {&teamSel, &formationSel};
}

}  // namespace

void buildConfigScene(engine::Scene& scene) {
  const MenuArt& art = menuArt();
  screenFrame(scene);

  // The selectors' content first: the controller's set-up, when the scene opens, reads them.
  SceneObject& controllerObject = object(scene, "ConfigController", {0, 0, 0});
  controllerObject.addComponent<engine::AudioSource>();
  ConfigController& c = controllerObject.addComponent<ConfigController>();
  c.tapSfx = menuTapSound();
  c.availableTeams.assign(art.flags.begin(), art.flags.end());
  c.CountryNames.assign(en.countries.begin(), en.countries.end());
  c.CountryNames_arab.assign(ar.countries.begin(), ar.countries.end());
  // The match's pictures are painted while the set-up is open, with the flags being chosen.
  controllerObject.addComponent<MatchAssetsAhead>().chosenTeams = [&c] {
    return std::vector<int>{c.p1TeamCounter, c.p2TeamCounter};
  };
  c.availableFormations.assign(en.formations.begin(), en.formations.end());
  c.availableFormations_arab.assign(ar.formations.begin(), ar.formations.end());
  c.availableTimes.assign(en.matchLengths.begin(), en.matchLengths.end());

  // ---- Titles: one shows per mode (the tournament shows its own over the quick match's) -----
  auto title = [&](const std::string& name, std::string_view english, std::string_view arabic) -> SceneObject& {
    SceneObject& t = object(scene, name, {0, 9.2f, 2});
    pair(c, labelPair(scene, name + "Text", {0, 0, 0}, s(english), s(arabic), 1.6f, kTitleGold, &t));
    t.setActive(false);
    return t;
  };
  c.QuickMatchTitle = &title("QuickMatchTitle", en.quickMatch, ar.quickMatch);
  c.VsModeTitle = &title("VsModeTitle", en.versus, ar.versus);
  // Drawn over the quick-match title, on a plate of its own.
  SceneObject& tournamentTitle = object(scene, "Tournament", {0, 9.2f, 1});
  quad(object(scene, "TournamentPlate", {0, 0, 0.2f}, &tournamentTitle), art.panel, {14, 2.2f, 1});
  pair(c, labelPair(scene, "TournamentText", {0, 0, 0}, s(en.tournamentTitle), s(ar.tournamentTitle), 1.6f, kTitleGold,
                    &tournamentTitle));
  tournamentTitle.setActive(false);
  c.Tournament = &tournamentTitle;

  // ---- The two sides ------------------------------------------------------------------------
  const bool computer = profile::readGameMode(scene.runtime().prefs()) == 0;
  const Side one = sideSelectors(scene, c, 1, -kColumnX, false);
  const Side two = sideSelectors(scene, c, 2, kColumnX, computer);
  c.p1TeamSel = one.teamSel;
  c.p1FormationSel = one.formationSel;
  c.p2TeamSel = two.teamSel;
  c.p2FormationSel = two.formationSel;

  // ---- Match length ---------------------------------------------------------------------------
  SceneObject& timeSel = object(scene, "timeSel", {0, -7.4f, -1});
  pair(c, labelPair(scene, "TimeCaption", {0, 1.3f, 0}, s(en.matchLength), s(ar.matchLength), 0.7f, kLabelCream,
                    &timeSel));
  arrow(scene, names::kTimeLeft, {-3.7f, 0, -0.1f}, false, &timeSel);
  arrow(scene, names::kTimeRight, {3.7f, 0, -0.1f}, true, &timeSel);
  quad(object(scene, "TimePlate", {0, 0, 0.05f}, &timeSel), art.panel, {5.2f, 1.7f, 1});
  c.gameTimeLabel = &label(scene, "gameTimeLabel", {0, 0, 0}, "", 0.9f, kTitleGold, &timeSel);
  c.arab_3_min = &label(scene, "arab_3_min", {0, 0, 0}, s(ar.matchLengths[0]), 0.9f, kTitleGold, &timeSel).object();
  c.arab_5_min = &label(scene, "arab_5_min", {0, 0, 0}, s(ar.matchLengths[1]), 0.9f, kTitleGold, &timeSel).object();
  c.arab_8_min = &label(scene, "arab_8_min", {0, 0, 0}, s(ar.matchLengths[2]), 0.9f, kTitleGold, &timeSel).object();
  for (SceneObject* o : {c.arab_3_min, c.arab_5_min, c.arab_8_min}) o->setActive(false);
  c.timeSel = &timeSel;

  // ---- The computer's level, under the computer's formation -----------------------------------
  c.availableLevels = {s(en.easy), s(en.medium), s(en.hard)};
  c.availableLevels_arab = {s(ar.easy), s(ar.medium), s(ar.hard)};
  SceneObject& levelSel = object(scene, "levelSel", {kColumnX, -5.35f, -1});
  pair(c, labelPair(scene, "LevelCaption", {0, 1.25f, 0}, s(en.levelCaption), s(ar.levelCaption), 0.7f, kLabelCream,
                    &levelSel));
  // Narrower than the formation's, so its arrows keep clear of the match time's.
  arrow(scene, names::kLevelLeft, {-3.7f, 0, -0.1f}, false, &levelSel);
  arrow(scene, names::kLevelRight, {3.7f, 0, -0.1f}, true, &levelSel);
  quad(object(scene, "LevelPlate", {0, 0, 0.05f}, &levelSel), art.panel, {5.0f, 1.6f, 1});
  const LabelPair level = labelPair(scene, "levelLabel", {0, 0, 0}, "", "", 0.85f, kTitleGold, &levelSel);
  pair(c, level);
  c.levelLabel = level.english;
  c.levelLabel_arab = level.arabic;
  c.levelSel = &levelSel;

  // ---- Turn timing: in the middle column, between the sides' bars, with the match length below --
  c.availableTurns = {s(en.turnTimings[0]), s(en.turnTimings[1])};
  c.availableTurns_arab = {s(ar.turnTimings[0]), s(ar.turnTimings[1])};
  SceneObject& turnsSel = object(scene, "turnsSel", {0, 1.6f, -1});
  pair(c, labelPair(scene, "TurnsCaption", {0, 1.3f, 0}, s(en.turnsCaption), s(ar.turnsCaption), 0.7f, kLabelCream,
                    &turnsSel));
  // Narrower than the match length's, so its arrows keep clear of the sides' own.
  arrow(scene, names::kTurnsLeft, {-3.1f, 0, -0.1f}, false, &turnsSel);
  arrow(scene, names::kTurnsRight, {3.1f, 0, -0.1f}, true, &turnsSel);
  quad(object(scene, "TurnsPlate", {0, 0, 0.05f}, &turnsSel), art.panel, {4.0f, 1.6f, 1});
  const LabelPair turns = labelPair(scene, "turnsLabel", {0, 0, 0}, "", "", 0.9f, kTitleGold, &turnsSel);
  pair(c, turns);
  c.turnsLabel = turns.english;
  c.turnsLabel_arab = turns.arabic;
  c.turnsSel = &turnsSel;

  // ---- The rules: below the turn timing (hidden in a tournament, which plays Points) ----------
  c.availableRules = {s(en.rulesPoints), s(en.rulesClassic)};
  c.availableRules_arab = {s(ar.rulesPoints), s(ar.rulesClassic)};
  SceneObject& rulesSel = object(scene, "rulesSel", {0, -1.5f, -1});
  pair(c, labelPair(scene, "RulesCaption", {0, 1.2f, 0}, s(en.rulesCaption), s(ar.rulesCaption), 0.7f, kLabelCream,
                    &rulesSel));
  arrow(scene, names::kRulesLeft, {-3.1f, 0, -0.1f}, false, &rulesSel);
  arrow(scene, names::kRulesRight, {3.1f, 0, -0.1f}, true, &rulesSel);
  quad(object(scene, "RulesPlate", {0, 0, 0.05f}, &rulesSel), art.panel, {4.0f, 1.6f, 1});
  const LabelPair rules = labelPair(scene, "rulesLabel", {0, 0, 0}, "", "", 0.8f, kTitleGold, &rulesSel);
  pair(c, rules);
  c.rulesLabel = rules.english;
  c.rulesLabel_arab = rules.arabic;
  c.rulesSel = &rulesSel;
  // ---- The opening side 1's formation racks, between the two sides ----------------------------
  SceneObject& pictureHolder = object(scene, "FormationPicture", {0, 5.4f, -1});
  FormationPicture& picture = pictureHolder.addComponent<FormationPicture>();
  picture.config = &c;
  picture.betweenSides = {0, 5.4f, -1};
  picture.tournamentSpot = {ConfigController::kTournamentTurnsX, 0.5f, -1};
  for (int f = 0; f < FormationPicture::kFormations; ++f) {
    SceneObject& preview =
        formationPreview(scene, "FormationPicture-" + std::to_string(f), {0, 0, 0}, 3.0f, f, &pictureHolder);
    preview.setActive(f == 0);
    picture.previews[static_cast<size_t>(f)] = &preview;
  }

  // ---- Start and back -------------------------------------------------------------------------
  std::vector<SceneObject*> eng, arab;
  c.playBtn = &tapButton(scene, s(names::kStart), {16.21f, -8.99f, -1}, {5.4f, 2.0f, 1}, art.buttonGreen, s(en.start),
                         s(ar.start), eng, arab);
  tapButton(scene, s(names::kBack), {-16.21f, -8.99f, -1}, {5.4f, 2.0f, 1}, art.buttonGold, s(en.back), s(ar.back), eng,
            arab);
  for (size_t i = 0; i < eng.size(); ++i) c.addLabelPair(eng[i], arab[i]);
  anchorNamed(scene, {"QuickMatchTitle", "VsModeTitle", "Tournament"}, 0, 1);
  anchorNamed(scene, {names::kBack}, -1, -1);
  anchorNamed(scene, {names::kStart}, 1, -1);
  // On a wider window the sides move out by half the width it gains, so the middle column gets
  // room and the sides keep a margin to the edges.
  for (SceneObject* o : {one.teamSel, one.formationSel, two.teamSel, two.formationSel, &levelSel})
    anchor(*o, ScreenAnchor::kBySide, 0).getComponent<ScreenAnchor>()->widen = 1;
}

}  // namespace scenes
