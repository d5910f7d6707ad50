// MatchAssetsAhead: on the screens a match starts from (the set-up, the difficulty screen, the
// tournament), paints the match's pictures and synthesises its sounds on background threads
// while the screen is open, so that the match's first frame only builds the scene and draws
// pictures that are ready. Made in the match's first frame, with an empty asset cache, they
// held it for about half a second. Without threads (the browser) it paints them itself while the
// player is not touching the screen, a few milliseconds of each frame (the board, over a second
// on a phone, in bands of rows), then makes the sounds: on a phone they held START for seconds.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/prefs/preference_store.h"
#include "engine/render/image.h"
#include "engine/scene/component.h"

namespace scenes {

// Every picture a match may draw, with the teams saved for it ("PlayerFlag", "OpponentFlag",
// "Player2Flag") and `moreTeams` (a choice not saved yet): the ones its first frame draws first
// (the board's backgrounds, one of which is chosen at random, the board, the panels, the pieces,
// the strikers), then the rest (the pause panel, banners, the result pictures). Other teams'
// flags are left out.
std::vector<engine::TextureId> matchPictures(engine::PreferenceStore& store, std::span<const int> moreTeams = {});
// Of those, the pictures a match shows only after its start (banners, the pause and status panels,
// the result pictures).
std::vector<engine::TextureId> matchPicturesShownLater();

class MatchAssetsAhead final : public engine::Component {
 public:
  // Without threads, the share of a frame the painting may take: steps are done until this much
  // of `budgetClock` has passed (the last one may end a little past it).
  static constexpr double kFrameBudgetSeconds = 0.020;
  // Seconds of the steady clock; tests put a clock of their own that moves a fixed amount a
  // reading, so that a frame does a known number of steps.
  static std::function<double()> budgetClock;

  // The teams the screen has chosen but not saved yet (the set-up's flags); none by default.
  std::function<std::vector<int>()> chosenTeams;

  // Starts the sounds (once per process) and the pictures.
  void start() override;
  // A few times a second: a team chosen since is painted too.
  void update() override;

 private:
  void askAgain();
  // Without threads: the frame's share of the pictures not painted yet, or of the sounds, in a
  // frame the player is not touching the screen in (nor was for a moment). The pictures the
  // match's first frame draws come first, then the sounds (its scene's build waits for them),
  // then the pictures it shows later.
  void paintInThisFrame();
  std::vector<engine::TextureId> asked_;
  std::vector<engine::TextureId> first_, later_;  // asked_, in those two parts
  bool soundsReady_ = false;
  float sinceAsked_ = 0;
  float quietFor_ = 0;  // seconds since the player last touched the screen (or it opened)
};

}  // namespace scenes
