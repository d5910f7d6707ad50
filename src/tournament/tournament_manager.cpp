/*
 * Carries a tournament from the draw to the prize, with the profile as its lasting memory. awake()
 * copies the saved level, which picks the round to work out, save and show; showSlot() notes each
 * team in shown_, and refreshBracket() then passes that list to the bracket view. A tap on start
 * waits and runs processStart(), which decides by the same level and the saved result whether to
 * load a match, pay the prize or give up the bracket. While the player keeps winning, slot 0 of
 * each saved list of teams is the player's and slot 1 the opponent's.
 */
#include "tournament/tournament_manager.h"

#include <functional>
#include <string>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene_manager.h"
#include "frontend/button_names.h"
#include "frontend/scene_names.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"
#include "tournament/bracket_view.h"

namespace {

using profile::numberedKey;

// These counts and starts must agree with BracketView::parentOf(), which finds a winner's place by
// the same 8, 12 and 14.
constexpr int kLevelASlots = 8;
constexpr int kLevelBSlots = 4;
constexpr int kLevelCSlots = 2;
// Where each level's slots start in the screen's list of shown teams.
constexpr int kFirstB = 8;
constexpr int kFirstC = 12;
constexpr int kChampion = 14;

int read(const engine::PreferenceStore& store, std::string_view prefix, int slot) {
  return profile::readInt(store, numberedKey(prefix, slot));
}

// Writes that belong together: kept together or not at all.
void saveTogether(engine::PreferenceStore& store, const std::function<void()>& writes) { store.transaction(writes); }

void setActiveIf(engine::SceneObject* o, bool active) {
  if (o && o->activeSelf() != active) o->setActive(active);
}

}  // namespace

void TournamentManager::awake() {
  clock().timeScale = 1;
  clock().fixedDeltaTime = 0.02f;
  // Empty slots must read -1 before a level is set up, since 0 is a valid team index; at level 1,
  // for instance, slots 12 to 14 stay -1.
  shown_.fill(-1);
  // This copy is static, and here is the one place in these methods that sets it. Deleting or
  // raising the saved level does not touch it, so code that does so must reload or leave the
  // screen for the two to agree.
  torunamentLevel = profile::readInt(prefs(), profile::kTorunamentLevel);
  switch (torunamentLevel) {
    case 0:
      // A fresh draw in place of whatever was left: one write.
      saveTogether(prefs(), [&] {
        // The reset comes first, or it would delete the teams just drawn. Both calls open
        // transactions of their own inside this one, so the store has to accept nesting.
        resetTournamentSettings();
        setLevelASettings();
      });
      break;
    case 1: setLevelBSettings(); break;
    case 2: setLevelCSettings(); break;
    case 3: setLevelDSettings(); break;
    default:
      // A level no match end writes: nothing to show; the exit button still clears it.
      engine::log::warning("tournament: saved level " + std::to_string(torunamentLevel) + " is not a level");
      break;
  }
  // Needs shown_ complete, so it follows the switch; canTap comes last, once the level and its
  // buttons are set up.
  refreshBracket();
  canTap = true;
}

// ---- Levels ---------------------------------------------------------------------------------

void TournamentManager::setLevelASettings() {
  engine::PreferenceStore& store = prefs();
  // A damaged saved team reads as the neutral one, as on every screen.
  const int p = profile::readTeam(store, profile::kPlayerFlag);
  std::vector<int> teams;
  // Leaves out the player's team so that it cannot be drawn a second time. The range holds ten
  // teams, so at least nine remain for the seven places to fill.
  for (int t = kFirstDrawnTeam; t <= kLastDrawnTeam; ++t) {
    if (t != p) teams.push_back(t);
  }
  shuffleList(teams);
  saveTogether(store, [&] {
    showSlot(LevelATeams[0], 0, p);
    store.setInt(numberedKey(profile::kTournamentTeamsPrefix, 0), p);
    // Slot 0 is the player's, so slot k takes entry k - 1 of the shuffled list.
    for (int k = 1; k < kLevelASlots; ++k) {
      const int team = teams[static_cast<size_t>(k - 1)];
      showSlot(LevelATeams[static_cast<size_t>(k)], k, team);
      store.setInt(numberedKey(profile::kTournamentTeamsPrefix, k), team);
    }
  });
  setCaption(kCaptionStart);
  enableStart();
}

void TournamentManager::setLevelBSettings() {
  showLevelA();
  playRound(profile::kTournamentTeamsPrefix, profile::kMatchResultsLevelAPrefix, profile::kWinnersLevelAPrefix,
            LevelBTeams.data(), kLevelBSlots, kFirstB);
}

void TournamentManager::setLevelCSettings() {
  showLevelA();
  showLevelB();
  playRound(profile::kWinnersLevelAPrefix, profile::kMatchResultsLevelBPrefix, profile::kWinnersLevelBPrefix,
            LevelCTeams.data(), kLevelCSlots, kFirstC);
}

void TournamentManager::playRound(std::string_view entrantsPrefix, std::string_view resultsPrefix,
                                  std::string_view winnersPrefix, engine::SceneObject* const* winnerSlots,
                                  int pairs, int firstShown) {
  engine::PreferenceStore& store = prefs();
  const int playerResult = profile::readInt(store, profile::kTorunamentMatchResult);
  saveTogether(store, [&] {
    for (int k = 0; k < pairs; ++k) {
      // Pair k takes entrants 2k and 2k + 1, and a result of 1 means the first of them won. With k
      // = 2 and a toss of 0, entrant 5 wins, is saved as winner 2 and, at level B, appears in
      // shown slot 8 + 2 = 10. For pair 0 any saved value other than 1 sends the opponent up.
      const int result = k == 0 ? playerResult : coinToss() ? 1 : 0;
      store.setInt(numberedKey(resultsPrefix, k), result);
      const int winner = read(store, entrantsPrefix, result == 1 ? 2 * k : 2 * k + 1);
      store.setInt(numberedKey(winnersPrefix, k), winner);
      showSlot(winnerSlots[k], firstShown + k, winner);
    }
  });
  if (playerResult == 1) {
    setCaption(kCaptionContinue);
  } else {
    setCaption(kCaptionExit);
    hideExit();
  }
  enableStart();
}

void TournamentManager::setLevelDSettings() {
  const engine::PreferenceStore& store = prefs();
  showLevelA();
  showLevelB();
  showLevelC();
  const bool won = profile::readInt(store, profile::kTorunamentMatchResult) == 1;
  // The final's two entrants are level B's winners: 0 is the player, 1 the opponent. The champion
  // is worked out at each opening and not saved, so resetTournamentSettings() has no key to delete
  // for it.
  showSlot(LevelDTeams[0], kChampion, read(store, profile::kWinnersLevelBPrefix, won ? 0 : 1));
  setCaption(won ? kCaptionFinish : kCaptionOhNo);
  enableStart();
  hideExit();
}

void TournamentManager::showLevelA() {
  for (int k = 0; k < kLevelASlots; ++k)
    showSlot(LevelATeams[static_cast<size_t>(k)], k, read(prefs(), profile::kTournamentTeamsPrefix, k));
}

void TournamentManager::showLevelB() {
  for (int k = 0; k < kLevelBSlots; ++k)
    showSlot(LevelBTeams[static_cast<size_t>(k)], kFirstB + k, read(prefs(), profile::kWinnersLevelAPrefix, k));
}

void TournamentManager::showLevelC() {
  for (int k = 0; k < kLevelCSlots; ++k)
    showSlot(LevelCTeams[static_cast<size_t>(k)], kFirstC + k, read(prefs(), profile::kWinnersLevelBPrefix, k));
}

void TournamentManager::showSlot(engine::SceneObject* slot, int index, int team) {
  // Noted before the null checks, so the bracket view gets the team even where the scene has no
  // flag object for the slot.
  shown_[static_cast<size_t>(index)] = team;
  if (!slot) return;
  auto* r = slot->getComponent<engine::Renderer>();
  if (!r) return;
  // A saved team index outside the flags (a damaged profile) shows the neutral flag, as every
  // screen does for a team that is none of the game's.
  const bool known = team >= 0 && team < static_cast<int>(availableFlags.size());
  const engine::TextureId texture = known ? availableFlags[static_cast<size_t>(team)] : neutralFlag;
  r->setShown(texture != 0);
  if (texture != 0) r->texture = texture;
}

void TournamentManager::setCaption(Caption c) {
  caption_ = c;
  if (btnStartText) btnStartText->text = captions[static_cast<size_t>(c)];
  if (btnStartText_arab) btnStartText_arab->text = captions_arab[static_cast<size_t>(c)];
  auto* face = btnStart ? btnStart->getComponent<engine::Renderer>() : nullptr;
  if (face && captionFaces[static_cast<size_t>(c)] != 0) face->texture = captionFaces[static_cast<size_t>(c)];
}

void TournamentManager::enableStart() {
  if (!btnStart) return;
  if (auto* box = btnStart->getComponent<engine::BoxCollider>()) box->setEnabled(true);
}

void TournamentManager::hideExit() { setActiveIf(btnExit, false); }

void TournamentManager::refreshBracket() {
  if (!bracket) return;
  BracketView::State state;
  state.teams = shown_;
  // Slot 0 of level A holds the player's team even after a loss, unlike slots 8 and 12, which a
  // lost match gives to the opponent.
  state.playerTeam = shown_[0];
  state.level = torunamentLevel;
  state.playerWon = profile::readInt(prefs(), profile::kTorunamentMatchResult) == 1;
  bracket->show(state);
}

bool TournamentManager::coinToss() { return random().floatRange(0, 1) >= 0.5f; }

void TournamentManager::shuffleList(std::vector<int>& _List) {
  // Sattolo's shuffle: j is drawn below k, never k itself, so no entry stays where it was.
  for (size_t k = _List.size(); k-- > 1;) {
    // For ten entries k starts at 9 with j from 0 to 8 and ends at 1 with j at 0. The loop's test
    // fails at once for an empty or one-entry list, so this range never ends below zero.
    const auto j = static_cast<size_t>(random().intInclusive(0, static_cast<int>(k) - 1));
    std::swap(_List[k], _List[j]);
  }
}

void TournamentManager::resetTournamentSettings() {
  engine::PreferenceStore& store = prefs();
  saveTogether(store, [&] {
    store.deleteKey(profile::kTorunamentLevel);
    store.deleteKey(profile::kTorunamentMatchResult);
    // The counts here and below have to match what setLevelASettings() and playRound() write, or
    // an old entry would outlive its tournament.
    for (int k = 0; k < 8; ++k) store.deleteKey(numberedKey(profile::kTournamentTeamsPrefix, k));
    for (int k = 0; k < 4; ++k) store.deleteKey(numberedKey(profile::kMatchResultsLevelAPrefix, k));
    for (int k = 0; k < 4; ++k) store.deleteKey(numberedKey(profile::kWinnersLevelAPrefix, k));
    for (int k = 0; k < 2; ++k) store.deleteKey(numberedKey(profile::kMatchResultsLevelBPrefix, k));
    for (int k = 0; k < 2; ++k) store.deleteKey(numberedKey(profile::kWinnersLevelBPrefix, k));
  });
}

// ---- Starting and ending --------------------------------------------------------------------

void TournamentManager::processStart() {
  engine::PreferenceStore& store = prefs();
  const int result = profile::readInt(store, profile::kTorunamentMatchResult);
  const auto startMatch = [&](std::string_view prefix) {
    saveTogether(store, [&] {
      store.setInt(profile::kPlayerFlag, read(store, prefix, 0));
      store.setInt(profile::kOpponentFlag, read(store, prefix, 1));
      store.setInt(profile::kGameMode, 0);
      // The match started here is a tournament match, however this screen was reached.
      store.setInt(profile::kIsTournament, 1);
    });
    scenes().loadScene(scene::kGame);
  };
  // The level counts the matches already played, so level 1 with a win starts the next match from
  // level A's winners. Level 0 skips the result test, because the fresh draw has deleted the
  // result.
  if (torunamentLevel == 0) {
    startMatch(profile::kTournamentTeamsPrefix);
  } else if (torunamentLevel >= 1 && torunamentLevel <= 3 && result == 1) {
    if (torunamentLevel == 1) {
      startMatch(profile::kWinnersLevelAPrefix);
    } else if (torunamentLevel == 2) {
      startMatch(profile::kWinnersLevelBPrefix);
    } else {
      // The prize and the end of the tournament are one write: a crash between them can neither
      // lose the prize nor leave the final won, to be paid again.
      saveTogether(store, [&] {
        store.raiseInt(profile::kPlayerMoney, kPrize);
        resetTournamentSettings();
      });
      engine::log::info("tournament: won, " + std::to_string(kPrize) + " coins paid");
      scenes().loadScene(scene::kMenu);
    }
  } else if (torunamentLevel >= 1 && torunamentLevel <= 3) {
    resetTournamentSettings();
    scenes().loadScene(scene::kMenu);
  }
}

void TournamentManager::printTeams() {
  const engine::PreferenceStore& store = prefs();
  for (int k = 0; k < 8; ++k)
    engine::log::info("Team " + std::to_string(k) + " Flag Index = " +
                      std::to_string(read(store, profile::kTournamentTeamsPrefix, k)));
  for (int k = 0; k < 4; ++k)
    engine::log::info("Winners A " + std::to_string(k) + " Flag Index = " +
                      std::to_string(read(store, profile::kWinnersLevelAPrefix, k)));
  for (int k = 0; k < 2; ++k)
    engine::log::info("Winners B " + std::to_string(k) + " Flag Index = " +
                      std::to_string(read(store, profile::kWinnersLevelBPrefix, k)));
}

// ---- Buttons and keys -----------------------------------------------------------------------

engine::Task TournamentManager::pressButton(std::string_view name) {
  if (leaving_) return {};
  if (name == button::tournament::kStart) return startPressed();
  if (name == button::tournament::kExit) return exitPressed();
  return {};
}

engine::Task TournamentManager::startPressed() {
  leaving_ = true;
  playSfx(tapSfx);
  startTask(animateButton(hitInfo.object));
  co_await engine::WaitSeconds{kPressWait};
  processStart();
}

engine::Task TournamentManager::exitPressed() {
  leaving_ = true;
  playSfx(tapSfx);
  // Cleared before the wait, so that closing the game during the animation does not bring the
  // tournament back.
  resetTournamentSettings();
  startTask(animateButton(hitInfo.object));
  co_await engine::WaitSeconds{kPressWait};
  scenes().loadScene(scene::kMenu);
}

void TournamentManager::AdvanceInTournament() {
  // Level 3 means the final is played; one more step would save level 4, which awake() has no
  // round for.
  if (torunamentLevel > 2) return;
  const engine::Input& in = input();
  if (in.keyWentDown(engine::Key::W)) {
    recordShortcut(1);
  } else if (in.keyWentDown(engine::Key::L)) {
    recordShortcut(0);
  }
}

void TournamentManager::recordShortcut(int result) {
  engine::PreferenceStore& store = prefs();
  // The reopened screen reads the new level and this result as a pair. From level 0, W saves
  // result 1 and level 1, and the reload then runs setLevelBSettings().
  saveTogether(store, [&] {
    store.setInt(profile::kTorunamentMatchResult, result);
    store.raiseInt(profile::kTorunamentLevel, 1);
  });
  scenes().reloadScene();
}

void TournamentManager::afterTaps() {
  AdvanceInTournament();
  const engine::Input& in = input();
  if (in.keyWentDown(engine::Key::R)) {
    resetTournamentSettings();
    scenes().reloadScene();
  }
  // The back button leaves the tournament where it stands.
  if (in.keyWentDown(engine::Key::Escape)) scenes().loadScene(scene::kMenu);
  if (in.keyWentDown(engine::Key::P)) printTeams();
}
