// TurnBanner: tells the players whose turn it is. At each turn's start a banner over the board
// names the side to play ("YOUR TURN", "COMPUTER'S TURN", or in a two-player match "PLAYER 1'S
// TURN" / "PLAYER 2'S TURN"), above it "TIME'S UP" when the turn passed on the shot clock; the
// panel of the side to play is lit and the other dimmed; in the last seconds of a shot clock its
// bar turns red and ticks once a second. Once the match is over the PAUSE button goes.
//
// It only watches the match state and draws: it draws no random numbers, moves no body and
// changes no clock, so a match plays exactly as it would without it.
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class GlobalGameManager;

class TurnBanner final : public engine::Component {
 public:
  static constexpr float kFadeInSeconds = 0.25f;
  static constexpr float kHoldSeconds = 1.3f;
  static constexpr float kFadeOutSeconds = 0.4f;
  // The shot clock's last seconds, when its bar is red and ticks.
  static constexpr float kWarningSeconds = 5;

  // What a turn's start looks like to the players.
  enum class Kind { None, YourTurn, ComputersTurn, Player1sTurn, Player2sTurn };

  // Scene settings.
  GlobalGameManager* referee = nullptr;
  engine::SceneObject* banner = nullptr;       // moved to the half of the board away from the side to play
  engine::Renderer* plate = nullptr;           // the banner's strip
  engine::TextLabel* caption = nullptr;        // whose turn
  engine::TextLabel* timeUpCaption = nullptr;  // "TIME'S UP", shown when the clock passed the turn
  float side1BannerY = 0;                      // where the banner stands on each side's turns
  float side2BannerY = 0;
  engine::SceneObject* side1Light = nullptr;   // the glow round the panel of the side to play
  engine::SceneObject* side2Light = nullptr;
  engine::SceneObject* side1Dim = nullptr;     // the shade over the panel of the side waiting
  engine::SceneObject* side2Dim = nullptr;
  engine::Renderer* side1ClockFill = nullptr;  // the shot clock bars' faces
  engine::Renderer* side2ClockFill = nullptr;
  engine::TextureId normalFill1 = 0;
  engine::TextureId normalFill2 = 0;
  engine::TextureId warningFill = 0;
  engine::AudioClip tick;
  engine::SceneObject* pauseButton = nullptr;  // hidden once the match is over

  // What the players see now (for tests and the log): the last turn start and whether it came
  // from the clock, whether the banner is on screen, how many ticks were played.
  Kind shownKind() const { return kind_; }
  bool shownTimeUp() const { return timeUp_; }
  bool bannerVisible() const { return banner && banner->activeSelf(); }
  int ticksPlayed() const { return ticks_; }
  // The banner's words for `kind` in the display language `languageOption`.
  static std::string captionFor(Kind kind, int languageOption);

  void awake() override;
  void update() override;

 private:
  void beginTurnBanner(bool sideOne, bool timeUp);
  void animateBanner();
  void showSides();
  void showClock();

  bool seenTurn_ = false;
  bool lastSideOne_ = false;
  int lastTurnShot_ = -1;
  Kind kind_ = Kind::None;
  bool timeUp_ = false;
  float bannerTime_ = 0;
  int lastTickSecond_ = 0;
  int ticks_ = 0;
};
