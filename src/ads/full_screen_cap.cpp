/*
 * Judges each request by comparing now_ with two stored moments, matchStart_ and lastShown_.
 */
#include "ads/full_screen_cap.h"

namespace ads {

void FullScreenCap::pass(double seconds) {
  if (seconds > 0) now_ += seconds;
}

void FullScreenCap::matchStarted() {
  matchSeen_ = true;
  matchStart_ = now_;
}

bool FullScreenCap::allows() const {
  if (!matchSeen_ && !settings_.beforeFirstMatch) return false;
  if (matchSeen_ && now_ - matchStart_ < settings_.matchStartSeconds) return false;
  // The wait counts from the last accepted take(); a gap of exactly everySeconds passes.
  return !shownAny_ || now_ - lastShown_ >= settings_.everySeconds;
}

bool FullScreenCap::take() {
  if (!allows()) return false;
  shownAny_ = true;
  lastShown_ = now_;
  return true;
}

}  // namespace ads
