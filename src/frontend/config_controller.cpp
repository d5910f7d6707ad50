/*
 * Runs the match set-up as a set of counters, one per choice, each indexing parallel lists of
 * labels, flags or names. The first pass restores level, turn timing and rules from the
 * preferences, lays the screen out for the current mode and fills in every label. After that a
 * button name becomes a task that moves one counter, wraps it into range and redraws what depends
 * on it. Ownership is read again from the preferences before each team or formation step, so the
 * availability arrays are only a working copy. The choices are written back only when the match is
 * started.
 */
#include "frontend/config_controller.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "frontend/button_names.h"
#include "frontend/pub_r.h"
#include "frontend/scene_names.h"
#include "frontend/shop_unlocks.h"
#include "frontend/teams_manager.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"

namespace {

// Accepts null, so a scene may leave a reference unset, and calls setActive only on a real change
// of state.
void setActiveIf(engine::SceneObject* o, bool active) {
  if (o && o->activeSelf() != active) o->setActive(active);
}

// An index outside the list leaves the old text standing. Steppers rely on this, since a counter
// can be -1 for a moment before it is wrapped.
void setText(engine::TextLabel* label, const std::vector<std::string>& texts, int index) {
  if (label && index >= 0 && index < static_cast<int>(texts.size())) label->text = texts[static_cast<size_t>(index)];
}

void setScaleX(engine::SceneObject* bar, float x) {
  if (!bar) return;
  engine::Vec3 s = bar->localScale();
  s.x = x;
  bar->setLocalScale(s);
}

// Only a stored value of exactly 1 counts as owned.
bool owned(const engine::PreferenceStore& store, int item) { return profile::readInt(store, profile::shopItemKey(item)) == 1; }

}  // namespace

// Restores level, turn timing and rules; the team, formation and time counters keep the values the
// object already holds. The tournament branch comes before the labels are filled because it may
// leave for another scene at once.
void ConfigController::awake() {
  const engine::PreferenceStore& store = prefs();
  const int mode = profile::readGameMode(store);
  const int tournament = profile::readYes(store, profile::kIsTournament) ? 1 : 0;
  if (mode == 0 && tournament == 1) setActiveIf(Tournament, true);
  if (mode == 0) {
    setActiveIf(QuickMatchTitle, true);
  } else {
    setActiveIf(VsModeTitle, true);
  }
  isTournamentMode = tournament;
  levelCounter = profile::readDifficulty(store);
  // Any saved value other than 1 becomes 0, which keeps the counter to the two values turnsArrow
  // can flip between.
  turnsCounter = profile::readInt(store, profile::kQuickTurns) == 1 ? 1 : 0;
  rulesCounter = profile::readRules(store);
  setActiveIf(levelSel, mode == 0 && tournament == 0);
  setActiveIf(rulesSel, tournament == 0);
  if (isTournamentMode == 1) {
    // A tournament under way goes straight on to its screen (when the game has one: otherwise
    // the load is refused with a logged line and this screen stays usable).
    if (profile::readInt(store, profile::kTorunamentLevel) >= 1 && scenes().hasScene(scene::kTournament)) {
      scenes().loadScene(scene::kTournament);
      // The scene is being left, so the layout and labels below are skipped.
      return;
    }
    // Only the selectors disappear: side 2's counters keep their values, and startMatch still
    // saves them.
    setActiveIf(p2TeamSel, false);
    setActiveIf(p2FormationSel, false);
    setActiveIf(timeSel, false);
    // Low enough that its header stays clear of the tournament's title above it.
    if (p1TeamSel) p1TeamSel->setPosition({0, 4.0f, -1});
    if (p1FormationSel) p1FormationSel->setPosition({0, -4.3f, -1});
    // The middle column is side 1's now: the turn timing stands beside it, under the picture.
    if (turnsSel) turnsSel->setPosition({kTournamentTurnsX, -3.0f, -1});
    if (playBtn) playBtn->setPosition({16.21f, -8.99f, -1});
  }
  checkAvailableTeam();
  checkAvailableForm();
  showFormation(1);
  // One scale for the time bar everywhere: turn time / 30.
  setBars(1, p1TeamCounter);
  showFormation(2);
  setBars(2, p2TeamCounter);
  showTime();
  showLevel();
  showTurns();
  showRules();
  team_init();
  showTeamArrows();
}

// The arrays follow the order of teamArrows: left then right for side 1, then the same for side 2.
// Must run again after each change of a team counter, since the limits depend on it. With no pack
// bought, counter 11 fades the left arrow to 0.35 and leaves the right one at 1.
void ConfigController::showTeamArrows() {
  const int counters[4] = {p1TeamCounter, p1TeamCounter, p2TeamCounter, p2TeamCounter};
  const int directions[4] = {-1, +1, -1, +1};
  for (size_t i = 0; i < teamArrows.size(); ++i) {
    if (!teamArrows[i]) continue;
    const float alpha = teamArrowAllowed(counters[i], directions[i]) ? 1.0f : 0.35f;
    if (teamArrows[i]->color.a != alpha) teamArrows[i]->color.a = alpha;
  }
}

// Turns a team's settings into bar widths: a power of 7 gives an x scale of 0.7, a turn time of 15
// gives 0.5. The other two scale axes are left alone.
void ConfigController::setBars(int side, int team) {
  const engine::Vec2 settings = TeamsManager::getTeamSettings(team);
  setScaleX(side == 1 ? p1PowerBar : p2PowerBar, settings.x / 10);
  setScaleX(side == 1 ? p1TimeBar : p2TimeBar, settings.y / 30);
}

// Draws names, flags and formations for both sides from the current counters. A counter past the
// end of the flag list leaves that flag's texture as it was.
void ConfigController::team_init() {
  showCountryNames();
  if (p1Team && p1TeamCounter < static_cast<int>(availableTeams.size())) {
    if (auto* r = p1Team->getComponent<engine::Renderer>()) r->texture = availableTeams[static_cast<size_t>(p1TeamCounter)];
  }
  if (p2Team && p2TeamCounter < static_cast<int>(availableTeams.size())) {
    if (auto* r = p2Team->getComponent<engine::Renderer>()) r->texture = availableTeams[static_cast<size_t>(p2TeamCounter)];
  }
  showFormation(1);
  showFormation(2);
}

void ConfigController::showCountryNames() {
  setText(Player1, CountryNames, p1TeamCounter);
  setText(Player2, CountryNames, p2TeamCounter);
  setText(Player1_arab, CountryNames_arab, p1TeamCounter);
  setText(Player2_arab, CountryNames_arab, p2TeamCounter);
}

void ConfigController::showFormation(int side) {
  const int counter = side == 1 ? p1FormationCounter : p2FormationCounter;
  setText(side == 1 ? p1FormationLabel : p2FormationLabel, availableFormations, counter);
  setText(side == 1 ? p1FormationLabel_arab : p2FormationLabel_arab, availableFormations_arab, counter);
}

void ConfigController::showTime() { setText(gameTimeLabel, availableTimes, timeCounter); }

// Also decides whether the match length can be chosen. The tournament test is repeated here
// because awake calls this after hiding timeSel, and Points rules alone would show it again.
void ConfigController::showRules() {
  setText(rulesLabel, availableRules, rulesCounter);
  setText(rulesLabel_arab, availableRules_arab, rulesCounter);
  // A Classic game is played on its boards, with no match clock to choose.
  setActiveIf(timeSel, isTournamentMode != 1 && rulesCounter == 0);
}

void ConfigController::showTurns() {
  setText(turnsLabel, availableTurns, turnsCounter);
  setText(turnsLabel_arab, availableTurns_arab, turnsCounter);
}

void ConfigController::showLevel() {
  setText(levelLabel, availableLevels, levelCounter);
  setText(levelLabel_arab, availableLevels_arab, levelCounter);
}

// Starts with every team open, then gives each team named in the unlock table the state of its
// shop item. A team the table doesn't name therefore stays open.
void ConfigController::checkAvailableTeam() {
  const engine::PreferenceStore& store = prefs();
  isAvailableTeam.fill(true);
  for (const unlocks::TeamUnlock& u : unlocks::kTeamUnlocks) {
    const bool bought = owned(store, u.itemIndex);
    for (int t : u.teams()) isAvailableTeam[static_cast<size_t>(t)] = bought;
  }
}

void ConfigController::checkAvailableForm() {
  const engine::PreferenceStore& store = prefs();
  isAvailableForm.fill(true);
  for (const unlocks::FormationUnlock& u : unlocks::kFormationUnlocks)
    isAvailableForm[static_cast<size_t>(u.formation)] = owned(store, u.itemIndex);
}

// Teams 0 to 10 are the ones sold in packs, so one open flag among them means a pack is owned.
// Reads isAvailableTeam as it stands; checkAvailableTeam has to run first.
bool ConfigController::anyBoughtTeam() const {
  for (int t = 0; t <= 10; ++t)
    if (isAvailableTeam[static_cast<size_t>(t)]) return true;
  return false;
}

// Wraps every counter, not just the one that moved, so any stepper can call it after adding its
// direction. With three times, 2 + 1 = 3 goes to 0 and 0 - 1 = -1 goes to 2. Names are redrawn
// last, from the wrapped values.
void ConfigController::fixCounterLengths() {
  const int lastFormation = static_cast<int>(availableFormations.size()) - 1;
  for (int* f : {&p1FormationCounter, &p2FormationCounter}) {
    if (*f > lastFormation) *f = 0;
    if (*f < 0) *f = lastFormation;
  }
  const int lastTeam = static_cast<int>(availableTeams.size()) - 1;
  for (int* t : {&p1TeamCounter, &p2TeamCounter}) {
    if (*t > 20) *t = 0;
    if (*t < 0) *t = lastTeam;
  }
  const int lastTime = static_cast<int>(availableTimes.size()) - 1;
  if (timeCounter > lastTime) timeCounter = 0;
  if (timeCounter < 0) timeCounter = lastTime;
  showCountryNames();
}

// In Arabic the match length is one of three objects picked by timeCounter, in place of the text
// label. It must therefore run again whenever timeCounter changes, as timeArrow does.
void ConfigController::language() {
  const bool arabic = pubR::language_option != 0;
  ScreenController::language();
  setActiveIf(arab_3_min, arabic && timeCounter == 0);
  setActiveIf(arab_5_min, arabic && timeCounter == 1);
  setActiveIf(arab_8_min, arabic && timeCounter == 2);
  setActiveIf(gameTimeLabel ? &gameTimeLabel->object() : nullptr, !arabic);
}

void ConfigController::afterTaps() {
  if (input().keyWentDown(engine::Key::Escape)) scenes().loadScene(scene::kMenu);
}

// Maps a button's name to the task that carries it out; an unknown name gives an empty task. Turns
// and rules have two choices each, so both of their arrows share one task.
engine::Task ConfigController::pressButton(std::string_view name) {
  namespace b = button::config;
  if (name == b::kP1TeamRight) return teamArrow(1, +1);
  if (name == b::kP1TeamLeft) return teamArrow(1, -1);
  if (name == b::kP2TeamRight) return teamArrow(2, +1);
  if (name == b::kP2TeamLeft) return teamArrow(2, -1);
  if (name == b::kP1FormationRight) return formationArrow(1, +1);
  if (name == b::kP1FormationLeft) return formationArrow(1, -1);
  if (name == b::kP2FormationRight) return formationArrow(2, +1);
  if (name == b::kP2FormationLeft) return formationArrow(2, -1);
  if (name == b::kTimeRight) return timeArrow(+1);
  if (name == b::kTimeLeft) return timeArrow(-1);
  if (name == b::kLevelRight) return levelArrow(+1);
  if (name == b::kLevelLeft) return levelArrow(-1);
  if (name == b::kTurnsRight || name == b::kTurnsLeft) return turnsArrow();
  if (name == b::kRulesRight || name == b::kRulesLeft) return rulesArrow();
  if (name == b::kStart) return startMatch();
  if (name == b::kBack) return back();
  return {};
}

// Refreshes ownership first, because anyBoughtTeam reads the array.
bool ConfigController::teamArrowAllowed(int counter, int direction) {
  checkAvailableTeam();
  // Within the free teams the arrows stop at both ends; bought teams open the whole ring.
  if (anyBoughtTeam()) return true;
  // Without a pack, right from 19 still reaches 20 but is refused at 20; left from 12 reaches 11
  // and is refused at 11.
  return direction > 0 ? counter <= 19 : counter >= 12;
}

// A refused arrow ends here without sound or animation. The new flag is set by teamStep before the
// short wait, so the flag that then animates is already the new one.
engine::Task ConfigController::teamArrow(int side, int direction) {
  if (!teamArrowAllowed(side == 1 ? p1TeamCounter : p2TeamCounter, direction)) co_return;
  playSfx(tapSfx);
  startTask(animateButton(hitInfo.object));
  teamStep(side, direction);
  co_await engine::WaitSeconds{kFlagWait};
  startTask(animateButton(side == 1 ? p1Team : p2Team));
}

// Moves one side's team to the next available one and redraws what depends on it. If 0 to 3 are
// locked and 4 is owned, a step right from 20 goes to 21, wraps to 0, passes 1, 2 and 3, and stops
// at 4.
void ConfigController::teamStep(int side, int direction) {
  checkAvailableTeam();
  checkAvailableForm();
  int& counter = side == 1 ? p1TeamCounter : p2TeamCounter;
  // Teams 11 to 20 are always there, so the loop ends within one turn of the ring.
  for (int guard = 0; guard <= kTeams; ++guard) {
    counter += direction;
    showCountryNames();
    // Must come before the array lookup below: the raw counter can be -1 or 21, both outside
    // isAvailableTeam.
    fixCounterLengths();
    if (isAvailableTeam[static_cast<size_t>(counter)]) break;
  }
  engine::SceneObject* flag = side == 1 ? p1Team : p2Team;
  if (flag && counter < static_cast<int>(availableTeams.size())) {
    if (auto* r = flag->getComponent<engine::Renderer>()) r->texture = availableTeams[static_cast<size_t>(counter)];
  }
  setBars(side, counter);
  // The new counter may have reached or left an end of the free range, which changes which arrows
  // are faded.
  showTeamArrows();
}

engine::Task ConfigController::formationArrow(int side, int direction) {
  playSfx(tapSfx);
  startTask(animateButton(hitInfo.object));
  formationStep(side, direction);
  co_return;
}

// Steps until an owned formation comes up: with 2 and 3 locked and 4 owned, right from 1 lands on
// 4.
void ConfigController::formationStep(int side, int direction) {
  checkAvailableTeam();
  checkAvailableForm();
  int& counter = side == 1 ? p1FormationCounter : p2FormationCounter;
  // Formations 0 and 1 are always there.
  for (int guard = 0; guard <= kFormations; ++guard) {
    counter += direction;
    fixCounterLengths();
    // The range test is needed because the wrap follows the length of the name list, while
    // isAvailableForm has kFormations entries.
    if (counter >= 0 && counter < kFormations && isAvailableForm[static_cast<size_t>(counter)]) break;
  }
  showFormation(side);
}

engine::Task ConfigController::timeArrow(int direction) {
  playSfx(tapSfx);
  startTask(animateButton(hitInfo.object));
  timeCounter += direction;
  fixCounterLengths();
  showTime();
  // Swaps the Arabic match-length object, which showTime doesn't touch.
  language();
  co_return;
}

engine::Task ConfigController::levelArrow(int direction) {
  // The level can change only while its selector is showing, so outside one-player matches the
  // arrows do nothing.
  if (!offersLevel()) co_return;
  playSfx(tapSfx);
  startTask(animateButton(hitInfo.object));
  // Easy, Medium, Hard and round again.
  levelCounter = (levelCounter + direction + 3) % 3;
  showLevel();
}

engine::Task ConfigController::turnsArrow() {
  playSfx(tapSfx);
  startTask(animateButton(hitInfo.object));
  // Two choices: either arrow turns to the other.
  turnsCounter = 1 - turnsCounter;
  showTurns();
  co_return;
}

engine::Task ConfigController::rulesArrow() {
  if (isTournamentMode == 1) co_return;
  playSfx(tapSfx);
  startTask(animateButton(hitInfo.object));
  // Two choices: either arrow turns to the other.
  rulesCounter = 1 - rulesCounter;
  showRules();
}

// Writes the choices before the wait, so they are stored by the time the next scene loads.
engine::Task ConfigController::startMatch() {
  playSfx(tapSfx);
  startTask(animateButton(hitInfo.object));
  engine::PreferenceStore& store = prefs();
  store.setInt(profile::kPlayerFormation, p1FormationCounter);
  store.setInt(profile::kPlayerFlag, p1TeamCounter);
  store.setInt(profile::kPlayer2Formation, p2FormationCounter);
  store.setInt(profile::kPlayer2Flag, p2TeamCounter);
  // Side 2's choices go under both the second player's and the opponent's keys, so the two sets
  // agree whichever kind of match follows.
  store.setInt(profile::kOpponentFormation, p2FormationCounter);
  store.setInt(profile::kOpponentFlag, p2TeamCounter);
  store.setInt(profile::kGameTime, timeCounter);
  // Level and rules are written only where the player could choose them; otherwise the saved
  // values stay as they were for later matches.
  if (offersLevel()) store.setInt(profile::kDifficulty, levelCounter);
  store.setInt(profile::kQuickTurns, turnsCounter);
  if (isTournamentMode != 1) store.setInt(profile::kRules, rulesCounter);
  co_await engine::WaitSeconds{kStartWait};
  scenes().loadScene(isTournamentMode == 1 ? scene::kTournament : scene::kGame);
}

engine::Task ConfigController::back() {
  playSfx(tapSfx);
  startTask(animateButton(hitInfo.object));
  co_await engine::WaitSeconds{kStartWait};
  scenes().loadScene(scene::kMenu);
}
