#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "frontend/button_names.h"
#include "frontend/texts.h"
#include "scenes/front_end_scenes.h"
#include "scenes/match_assets_ahead.h"
#include "scenes/menu_sounds.h"
#include "scenes/screen_anchor.h"
#include "scenes/screen_frame.h"
#include "tournament/bracket_view.h"
#include "tournament/tournament_manager.h"

namespace scenes {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;
namespace names = button::tournament;

const TextTable& en = kEnglishTexts;
const TextTable& ar = kArabicTexts;
std::string s(std::string_view v) { return std::string(v); }

// The bracket's geometry: level A down the two outer columns, the winners moving in towards the
// champion in the middle. Slots: level A 0..7, level B 8..11, the final 12..13, the champion 14.
constexpr float kColumnA = 15.2f;
constexpr float kColumnB = 9.6f;
constexpr float kColumnC = 4.2f;
constexpr float kRowsA[4] = {4.6f, 1.0f, -2.6f, -6.2f};
constexpr float kRowsB[2] = {2.8f, -4.4f};  // the middles of the level-A pairs
constexpr float kRowC = -0.8f;
constexpr Vec3 kChampionAt{0, 2.6f, 0};
const Vec3 kFlagSize{3.3f, 2.2f, 1};
const Vec3 kChampionFlagSize{4.2f, 2.8f, 1};
constexpr float kFramePad = 0.4f;
constexpr float kLine = 0.16f;
constexpr float kLineDepth = 1.5f;

Vec3 slotPosition(int slot) {
  if (slot < 8) return {slot < 4 ? -kColumnA : kColumnA, kRowsA[slot % 4], 0};
  if (slot < 12) return {slot < 10 ? -kColumnB : kColumnB, kRowsB[(slot - 8) % 2], 0};
  if (slot < 14) return {slot == 12 ? -kColumnC : kColumnC, kRowC, 0};
  return kChampionAt;
}
Vec3 slotSize(int slot) { return slot == 14 ? kChampionFlagSize : kFlagSize; }
std::string slotName(int slot) {
  if (slot < 8) return "LevelA" + std::to_string(slot);
  if (slot < 12) return "LevelB" + std::to_string(slot - 8);
  if (slot < 14) return "LevelC" + std::to_string(slot - 12);
  return "LevelD0";
}

// A straight line between two points on one axis.
engine::Renderer& line(engine::Scene& scene, const std::string& name, float x0, float y0, float x1, float y1) {
  const Vec3 middle{(x0 + x1) / 2, (y0 + y1) / 2, kLineDepth};
  const Vec3 size{std::abs(x1 - x0) + kLine, std::abs(y1 - y0) + kLine, 1};
  return quad(object(scene, name, middle), 0, size, BracketView::kOpen);
}

void pair(TournamentManager& m, const LabelPair& p) { m.addLabelPair(&p.english->object(), &p.arabic->object()); }

// A flag slot: its frame, the flag (hidden until the level shows its team) and the
// country name under it (above it for the champion, whose line comes from below).
void slot(engine::Scene& scene, TournamentManager& m, BracketView& view, int index) {
  const MenuArt& art = menuArt();
  const Vec3 at = slotPosition(index);
  const Vec3 size = slotSize(index);
  const std::string name = slotName(index);
  const auto i = static_cast<size_t>(index);
  view.frames[i] = &quad(object(scene, name + "Frame", {at.x, at.y, 1}), 0,
                         {size.x + kFramePad, size.y + kFramePad, 1}, BracketView::kPlate);
  SceneObject& flag = object(scene, name, at);
  engine::Renderer& r = quad(flag, art.flags[0], size);
  r.setShown(false);
  view.flags[i] = &r;
  const float nameY = index == 14 ? at.y + size.y / 2 + 0.75f : at.y - size.y / 2 - 0.55f;
  const LabelPair label = labelPair(scene, name + "Name", {at.x, nameY, -0.1f}, "", "", index == 14 ? 0.85f : 0.62f,
                                    index == 14 ? kTitleGold : kLabelCream);
  view.names[i] = label.english;
  view.names_arab[i] = label.arabic;
  pair(m, label);
  if (index < 8) {
    m.LevelATeams[i] = &flag;
  } else if (index < 12) {
    m.LevelBTeams[i - 8] = &flag;
  } else if (index < 14) {
    m.LevelCTeams[i - 12] = &flag;
  } else {
    m.LevelDTeams[0] = &flag;
  }
}

// The lines joining slot `child` to the slot above: out of the child to the pair's elbow and
// along to the parent's height, then (once per pair) from the elbow into the parent.
void legs(engine::Scene& scene, BracketView& view, int child) {
  const int parent = BracketView::parentOf(child);
  const Vec3 c = slotPosition(child);
  const Vec3 p = slotPosition(parent);
  const float halfChild = (slotSize(child).x + kFramePad) / 2;
  const auto i = static_cast<size_t>(child);
  const std::string name = slotName(child) + "Leg";
  if (parent == 14) {
    // The two finalists meet under the champion.
    const float edge = c.x < 0 ? c.x + halfChild : c.x - halfChild;
    view.legs[i].push_back(&line(scene, name, edge, c.y, p.x, c.y));
    if (child == 12) {
      const float bottom = p.y - (slotSize(parent).y + kFramePad) / 2;
      view.incoming[14] = &line(scene, "LevelD0In", p.x, c.y, p.x, bottom);
    }
    return;
  }
  const float sign = p.x > c.x ? 1.0f : -1.0f;
  const float childEdge = c.x + sign * halfChild;
  const float parentEdge = p.x - sign * (slotSize(parent).x + kFramePad) / 2;
  const float elbow = (childEdge + parentEdge) / 2;
  view.legs[i].push_back(&line(scene, name + "Out", childEdge, c.y, elbow, c.y));
  view.legs[i].push_back(&line(scene, name + "Up", elbow, c.y, elbow, p.y));
  if (child % 2 == 0) view.incoming[static_cast<size_t>(parent)] = &line(scene, slotName(parent) + "In", elbow, p.y, parentEdge, p.y);
}

}  // namespace

void buildTournamentScene(engine::Scene& scene) {
  const MenuArt& art = menuArt();
  screenFrame(scene);

  SceneObject& managerObject = object(scene, "TournamentManager", {0, 0, 0});
  managerObject.addComponent<engine::AudioSource>();
  // The view first, so that the manager's set-up, when the scene opens, finds it wired.
  BracketView& view = managerObject.addComponent<BracketView>();
  TournamentManager& m = managerObject.addComponent<TournamentManager>();
  m.tapSfx = menuTapSound();
  // The round's match pictures are painted while the bracket shows.
  managerObject.addComponent<MatchAssetsAhead>();
  m.availableFlags.assign(art.flags.begin(), art.flags.end());
  m.neutralFlag = art.neutralFlag;
  m.bracket = &view;
  m.captions = {s(en.captionStart), s(en.captionContinue), s(en.captionExit), s(en.captionFinish), s(en.captionOhNo)};
  m.captions_arab = {s(ar.captionStart), s(ar.captionContinue), s(ar.captionExit), s(ar.captionFinish),
                     s(ar.captionOhNo)};
  // Going on is green; a button that ends a lost tournament is red.
  m.captionFaces = {art.buttonGreen, art.buttonGreen, art.buttonRed, art.buttonGold, art.buttonRed};
  view.CountryNames.assign(en.countries.begin(), en.countries.end());
  view.CountryNames_arab.assign(ar.countries.begin(), ar.countries.end());
  view.stageTexts = {s(en.stageQuarterFinal), s(en.stageSemiFinal), s(en.stageFinal), s(en.stageWon), s(en.stageOut)};
  view.stageTexts_arab = {s(ar.stageQuarterFinal), s(ar.stageSemiFinal), s(ar.stageFinal), s(ar.stageWon),
                          s(ar.stageOut)};

  // ---- Title and where the player stands -------------------------------------------------------
  pair(m, labelPair(scene, "TournamentTitle", {0, 9.4f, 2}, s(en.tournamentTitle), s(ar.tournamentTitle), 1.5f,
                    kTitleGold));
  const LabelPair stage = labelPair(scene, "Stage", {0, 7.9f, 2}, "", "", 0.8f, kLabelCream);
  view.stage = stage.english;
  view.stage_arab = stage.arabic;
  pair(m, stage);

  // ---- Round headers over each column ------------------------------------------------------------
  const auto header = [&](const std::string& name, float x, float y, std::string_view english, std::string_view arabic) {
    pair(m, labelPair(scene, name, {x, y, 2}, s(english), s(arabic), 0.58f, kTitleGold));
  };
  for (const float side : {-1.0f, 1.0f}) {
    const std::string tag = side < 0 ? "Left" : "Right";
    header("QuarterFinals" + tag, side * kColumnA, 6.6f, en.quarterFinals, ar.quarterFinals);
    header("SemiFinals" + tag, side * kColumnB, kRowsB[0] + 1.95f, en.semiFinals, ar.semiFinals);
    header("Final" + tag, side * kColumnC, kRowC + 1.95f, en.final, ar.final);
  }
  header("ChampionHeader", 0, kChampionAt.y + 3.2f, en.champion, ar.champion);

  // ---- The bracket ------------------------------------------------------------------------------------
  for (int i = 0; i < BracketView::kSlots; ++i) slot(scene, m, view, i);
  for (int i = 0; i < BracketView::kSlots - 1; ++i) legs(scene, view, i);

  // ---- The prize ------------------------------------------------------------------------------------
  quad(object(scene, "Trophy", {0, -3.0f, 1}), art.trophy, {2.2f, 2.2f, 1});
  quad(object(scene, "PrizeCoin", {-2.6f, -5.0f, 1}), art.coin, {1.1f, 1.1f, 1});
  const auto prize = [](const TextTable& t) { return s(t.prize) + " " + numberText(t, TournamentManager::kPrize); };
  pair(m, labelPair(scene, "Prize", {0.5f, -5.0f, 1}, prize(en), prize(ar), 0.8f, kTitleGold));

  // ---- Buttons ------------------------------------------------------------------------------------------
  std::vector<SceneObject*> eng, arab;
  SceneObject& start =
      tapButton(scene, s(names::kStart), {0, -8.6f, -1}, {7.2f, 2.3f, 1}, art.buttonGreen, "", "", eng, arab);
  // Each level opens the start button once it knows what the button will do.
  start.getComponent<engine::BoxCollider>()->setEnabled(false);
  m.btnStart = &start;
  m.btnStartText = eng.back()->getComponent<engine::TextLabel>();
  m.btnStartText_arab = arab.back()->getComponent<engine::TextLabel>();
  m.btnExit = &tapButton(scene, s(names::kExit), {-kColumnA, -9.4f, -1}, {4.4f, 1.6f, 1}, art.buttonRed,
                         s(en.leaveTournament), s(ar.leaveTournament), eng, arab);
  for (size_t i = 0; i < eng.size(); ++i) m.addLabelPair(eng[i], arab[i]);
  anchorNamed(scene, {names::kExit}, -1, -1);
}

}  // namespace scenes
