// FullScreenCap: how often a full-screen advert may cover the game, counted in seconds of play
// (time under an advert is not play). A request is let through only when the run's first match
// has started (unless the settings allow earlier), the current match has run its first seconds,
// and the last full-screen advert let through is far enough back. Pure bookkeeping, no clock of
// its own: the owner tells it how time passes and when a match starts.
#pragma once

#include "ads/ad_settings.h"

namespace ads {

class FullScreenCap {
 public:
  explicit FullScreenCap(settings::FullScreenCapSettings settings = settings::kFullScreenCap) : settings_(settings) {}

  // `seconds` of play went by (negative or zero changes nothing).
  void pass(double seconds);
  // A match started (or started again) now.
  void matchStarted();
  // Whether a full-screen advert may show now, without counting it.
  bool allows() const;
  // Asks to show one now: true (and counted as shown) when the cap allows it.
  bool take();

  double playSeconds() const { return now_; }

 private:
  settings::FullScreenCapSettings settings_;
  double now_ = 0;
  bool matchSeen_ = false;
  double matchStart_ = 0;
  bool shownAny_ = false;
  double lastShown_ = 0;
};

}  // namespace ads
