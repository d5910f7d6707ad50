// TournamentAutopilot: with `--autoplay --scene Tournament-c#`, the program presses on through
// a tournament as a player would, by taps on the real buttons: the tournament screen's start
// button once it is open, and after each tournament match the end screen's
// "ContinueTournamentBtn". The matches themselves are played by Autoplay. What the screens do
// with a press is theirs, so a run that plays itself drives the same code as a player. A press
// that did not take (an advert over the screen took it) is tried again a second later.
#pragma once

#include "engine/core/math.h"

namespace engine {
class Runtime;
}

class TournamentAutopilot {
 public:
  // Frames between two presses: longer than any screen's wait before it leaves.
  static constexpr int kPressInterval = 60;

  // Called before each frame: lifts a pending press, or presses the next button if one is open.
  void beforeFrame(engine::Runtime& runtime);

 private:
  bool pressed_ = false;  // a press is down; it is lifted before the next frame
  int wait_ = 0;          // frames before the next press may come
  engine::Vec2 at_;
};
