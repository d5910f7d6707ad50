// TournamentAutopilot: with `--autoplay --scene Tournament-c#`, the program presses on through
// a tournament as a player would, by taps on the real buttons: the tournament screen's start
// button once it is open, and after each tournament match the end screen's
// "ContinueTournamentBtn". The matches themselves are played by Autoplay. It presses each
// screen's button once; what the screens do with the press is theirs, so a run that plays
// itself drives the same code as a player.
#pragma once

#include "engine/core/math.h"

namespace engine {
class Runtime;
}

class TournamentAutopilot {
 public:
  // Name of the marker object left in a scene whose button has been pressed.
  static constexpr const char* kMarkerName = "TournamentAutopilot";

  // Called before each frame: lifts a pending press, or presses the next button if one is open.
  void beforeFrame(engine::Runtime& runtime);

 private:
  bool pressed_ = false;  // a press is down; it is lifted before the next frame
  engine::Vec2 at_;
};
