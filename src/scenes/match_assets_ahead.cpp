#include "scenes/match_assets_ahead.h"

#include <algorithm>
#include <chrono>
#include <future>

#include "engine/core/background.h"

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"
#include "scenes/game_art.h"
#include "scenes/game_sounds.h"
#include "scenes/menu_art.h"

namespace scenes {

std::vector<engine::TextureId> matchPictures(engine::PreferenceStore& store, std::span<const int> moreTeams) {
  const GameArt& a = gameArt();
  const MenuArt& m = menuArt();
  std::vector<engine::TextureId> ids(a.backgrounds.begin(), a.backgrounds.end());
  ids.insert(ids.end(), {a.board, a.shadow, a.panel, m.panel, a.whiteMan, a.blackMan, a.queen, a.striker});
  std::vector<int> teams{profile::readTeam(store, profile::kPlayerFlag), profile::readTeam(store, profile::kOpponentFlag),
                         profile::readTeam(store, profile::kPlayer2Flag)};
  teams.insert(teams.end(), moreTeams.begin(), moreTeams.end());
  for (const int team : teams) {
    if (!profile::isTeam(team)) continue;
    ids.push_back(a.strikerFlags[static_cast<size_t>(team)]);
    ids.push_back(a.flags[static_cast<size_t>(team)]);
  }
  ids.push_back(a.neutralFlag);
  ids.insert(ids.end(), a.opponents.begin(), a.opponents.end());
  ids.insert(ids.end(), {a.barTrack, a.barFill1, a.barFill2, a.barFillWarning, a.button, a.buttonGreen, a.turnRing,
                         a.handle, a.marker, a.guideDot, a.arrow, a.powerRing, a.glow, a.banner, a.statusPanel,
                         m.popupPanel, m.buttonGold, m.buttonGreen});
  ids.insert(ids.end(), a.results.begin(), a.results.end());
  ids.insert(ids.end(), a.resultsArab.begin(), a.resultsArab.end());
  // A picture named twice (a team saved for two sides) is asked for once.
  std::vector<engine::TextureId> unique;
  for (const engine::TextureId id : ids)
    if (id != 0 && std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
  return unique;
}

std::vector<engine::TextureId> matchPicturesShownLater() {
  const GameArt& a = gameArt();
  std::vector<engine::TextureId> ids{a.banner, a.statusPanel, menuArt().popupPanel};
  ids.insert(ids.end(), a.results.begin(), a.results.end());
  ids.insert(ids.end(), a.resultsArab.begin(), a.resultsArab.end());
  return ids;
}

std::function<double()> MatchAssetsAhead::budgetClock = [] {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
};

void MatchAssetsAhead::start() {
  // The sounds are made once per process, by whoever asks first: the match's scene, when it
  // finds them being made here, waits for them instead of making them again. Where nothing is
  // painted ahead (no threads, no window) they are made when the match first asks, as before.
  if (engine::TextureLibrary::global().paintsAhead()) {
    static std::future<void> sounds = engine::startInBackground([] { gameSounds(); });
  }
  askAgain();
}

void MatchAssetsAhead::update() {
  // The set-up's arrows change the teams; four looks a second find a new one long before START.
  constexpr float kLookSeconds = 0.25f;
  sinceAsked_ += clock().unscaledDeltaTime();
  if (sinceAsked_ >= kLookSeconds) askAgain();
  if (engine::TextureLibrary::global().paintsAheadInFrames()) paintInThisFrame();
}

void MatchAssetsAhead::paintInThisFrame() {
  // Never while a finger is on the screen or has just left it, so an arrow's tap or START is
  // answered first, and not in the screen's own first moments.
  constexpr float kQuietSeconds = 0.5f;
  // A long frame (the screen's own build, or a picture painted) counts as one ordinary frame:
  // the screen is shown for a while before the first picture holds it.
  constexpr float kFrameAtMost = 1.0f / 30;
  quietFor_ = input().pointerHeld() || input().pointerWentUp()
                  ? 0
                  : quietFor_ + std::min(clock().unscaledDeltaTime(), kFrameAtMost);
  if (quietFor_ < kQuietSeconds) return;
  // A few milliseconds a frame, measured: a step is at most a few milliseconds on a slow phone
  // (a band of the board's rows), so a tap waits for little more than the frame's own work.
  const double began = budgetClock();
  bool spent = false;
  auto enough = [&] { return spent = budgetClock() - began >= kFrameBudgetSeconds; };
  engine::TextureLibrary& library = engine::TextureLibrary::global();
  if (library.paintSteps(first_, enough) || spent) return;
  // The sounds, and gathered: made once per process (later calls only return them), the match
  // finds them.
  while (!soundsReady_) {
    if (!makeGameSoundStep()) {
      gameSounds();
      soundsReady_ = true;
    }
    if (enough()) return;
  }
  library.paintSteps(later_, enough);
}

void MatchAssetsAhead::askAgain() {
  sinceAsked_ = 0;
  // A process that draws nothing (headless, tests) neither paints nor registers the match's art.
  engine::TextureLibrary& library = engine::TextureLibrary::global();
  if (!library.paintsAhead() && !library.paintsAheadInFrames()) return;
  const std::vector<int> chosen = chosenTeams ? chosenTeams() : std::vector<int>{};
  std::vector<engine::TextureId> ids = matchPictures(prefs(), chosen);
  // Only a list that changed is asked for: a picture the screen itself drew and let go would
  // otherwise be painted again and again.
  if (ids == asked_) return;
  asked_ = ids;
  static const std::vector<engine::TextureId> later = matchPicturesShownLater();
  first_.clear();
  later_.clear();
  for (const engine::TextureId id : ids)
    (std::find(later.begin(), later.end(), id) == later.end() ? first_ : later_).push_back(id);
  library.paintAhead(ids);
}

}  // namespace scenes
