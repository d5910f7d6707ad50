/*
 * Turns the match state in GlobalGameManager into what the players see of a turn. Each frame
 * update() compares the side to play and the shot its turn follows with those it remembers; a
 * difference makes beginTurnBanner() set the words and restart the fade that animateBanner()
 * plays. The side panels and the clock warning are instead worked out afresh from the match state
 * every frame.
 */
#include "scenes/turn_banner.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "frontend/pub_r.h"
#include "frontend/texts.h"
#include "match/global_game_manager.h"

namespace {
// These three helpers run every frame, so they write only on a change, and they skip a scene
// setting left null.
void setActiveIf(engine::SceneObject* o, bool active) {
  if (o && o->activeSelf() != active) o->setActive(active);
}
void setTexture(engine::Renderer* r, engine::TextureId texture) {
  if (r && r->texture != texture) r->texture = texture;
}
void setAlpha(engine::Renderer* r, float alpha) {
  if (r && r->color.a != alpha) r->color.a = alpha;
}
}  // namespace

std::string TurnBanner::captionFor(Kind kind, int languageOption) {
  const TextTable& t = textsFor(languageOption);
  switch (kind) {
    case Kind::YourTurn: return std::string(t.yourTurn);
    case Kind::ComputersTurn: return std::string(t.computersTurn);
    case Kind::Player1sTurn: return std::string(t.player1sTurn);
    case Kind::Player2sTurn: return std::string(t.player2sTurn);
    case Kind::None: break;
  }
  return {};
}

void TurnBanner::awake() {
  // While this is false the first turn counts as new whatever the remembered side and shot hold,
  // and cannot be taken for a time-up.
  seenTurn_ = false;
  lastTurnShot_ = -1;
  kind_ = Kind::None;
  timeUp_ = false;
  ticks_ = 0;
  lastTickSecond_ = 0;
  setActiveIf(banner, false);
  setActiveIf(side1Dim, false);
  setActiveIf(side2Dim, false);
  setActiveIf(side1Light, false);
  setActiveIf(side2Light, false);
}

void TurnBanner::update() {
  using GM = GlobalGameManager;
  if (GM::gameIsFinished) setActiveIf(pauseButton, false);
  // A turn is under way from its start until its shot is released (or the match ends); a new
  // one shows as a change of side or of the shot it follows. The shot it follows changes with
  // every turn that a shot led to, so a change of side that keeps it is the clock's doing.
  const bool turnUnderway = (GM::playersTurn || GM::opponentsTurn) && !GM::shootHappened && !GM::goalHappened &&
                            !GM::gameIsFinished;
  if (turnUnderway) {
    const bool sideOne = GM::playersTurn;
    if (!seenTurn_ || sideOne != lastSideOne_ || GM::turnBegunAfterShot != lastTurnShot_) {
      // Worked out before the remembered values are overwritten below. If side one's turn followed
      // shot 4, a side-two turn still following 4 is a time-up, and one following 5 is not.
      const bool timeUp = seenTurn_ && sideOne != lastSideOne_ && GM::turnBegunAfterShot == lastTurnShot_;
      seenTurn_ = true;
      lastSideOne_ = sideOne;
      lastTurnShot_ = GM::turnBegunAfterShot;
      beginTurnBanner(sideOne, timeUp);
    }
  }
  // Comes after the turn check, so a new banner gets its own alpha in the frame it appears, not
  // the one left by the banner before.
  animateBanner();
  showSides();
  showClock();
}

void TurnBanner::beginTurnBanner(bool sideOne, bool timeUp) {
  const bool twoPlayers = GlobalGameManager::gameMode == 1;
  kind_ = sideOne ? (twoPlayers ? Kind::Player1sTurn : Kind::YourTurn)
                  : (twoPlayers ? Kind::Player2sTurn : Kind::ComputersTurn);
  timeUp_ = timeUp;
  bannerTime_ = 0;
  // Lets the new turn's countdown tick from its first second, even if the last turn stopped on the
  // same number.
  lastTickSecond_ = 0;
  const int language = pubR::language_option;
  if (caption) caption->text = captionFor(kind_, language);
  if (timeUpCaption) {
    timeUpCaption->text = std::string(textsFor(language).timeUp);
    timeUpCaption->setShown(timeUp);
  }
  if (banner) {
    // Over the half of the board the side to play shoots into, clear of its own baseline.
    engine::Vec3 at = banner->position();
    at.y = sideOne ? side1BannerY : side2BannerY;
    banner->setPosition(at);
  }
  setActiveIf(banner, true);
}

void TurnBanner::animateBanner() {
  if (!banner || !banner->activeSelf()) return;
  bannerTime_ += clock().deltaTime();
  // 1.95 seconds in all: alpha climbs until 0.25, holds at 1 until 1.55, then falls. At 1.75 it is
  // 0.2 / 0.4 = 0.5, and the plate, which peaks at 0.72, is at 0.36.
  const float total = kFadeInSeconds + kHoldSeconds + kFadeOutSeconds;
  if (bannerTime_ >= total) {
    setActiveIf(banner, false);
    return;
  }
  float alpha = 1;
  if (bannerTime_ < kFadeInSeconds) {
    alpha = bannerTime_ / kFadeInSeconds;
  } else if (bannerTime_ > kFadeInSeconds + kHoldSeconds) {
    alpha = (total - bannerTime_) / kFadeOutSeconds;
  }
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  setAlpha(plate, 0.72f * alpha);
  setAlpha(caption, alpha);
  setAlpha(timeUpCaption, alpha);
}

void TurnBanner::showSides() {
  using GM = GlobalGameManager;
  // Once nobody is to play (the match is over) neither side is dimmed.
  const bool anyone = GM::playersTurn || GM::opponentsTurn;
  // The shot is not looked at here, unlike in showClock(), so a side stays lit after shooting for
  // as long as its turn flag is set.
  setActiveIf(side1Light, anyone && GM::playersTurn);
  setActiveIf(side2Light, anyone && GM::opponentsTurn);
  setActiveIf(side1Dim, anyone && !GM::playersTurn);
  setActiveIf(side2Dim, anyone && !GM::opponentsTurn);
}

void TurnBanner::showClock() {
  using GM = GlobalGameManager;
  bool warn1 = false, warn2 = false;
  int secondsLeft = 0;
  const bool running = referee && (GM::playersTurn || GM::opponentsTurn) && !GM::shootHappened && !GM::goalHappened &&
                       !GM::gameIsFinished;
  if (running) {
    const bool sideOne = GM::playersTurn;
    const float scale = sideOne ? referee->p1TimeBarCurrentScale : referee->p2TimeBarCurrentScale;
    const float full = sideOne ? referee->p1TimeBarInitScale : referee->p2TimeBarInitScale;
    const float length = sideOne ? referee->p1ShootTime : referee->p2ShootTime;
    // Seconds left come from how much of the bar remains: a scale of 0.5 out of 2 on a 20-second
    // clock leaves 5. A full scale of zero gives 0, hence no warning.
    const float left = full > 0 ? scale / full * length : 0;
    if (left > 0 && left <= kWarningSeconds) {
      (sideOne ? warn1 : warn2) = true;
      // Rounded up, so 4.2 seconds left counts as 5 and the number changes just as a whole second
      // passes.
      secondsLeft = static_cast<int>(std::ceil(left));
    }
  }
  setTexture(side1ClockFill, warn1 ? warningFill : normalFill1);
  setTexture(side2ClockFill, warn2 ? warningFill : normalFill2);
  // One tick as each of the last seconds begins: 5, 4, 3, 2, 1.
  if (secondsLeft > 0 && secondsLeft != lastTickSecond_) {
    lastTickSecond_ = secondsLeft;
    // Counted even when the object has no audio source to play it.
    ++ticks_;
    if (auto* source = object().getComponent<engine::AudioSource>()) source->playOneShot(tick, 0.8f);
  }
  // Outside the warning the last number is forgotten, so the next countdown starts ticking afresh.
  if (secondsLeft == 0) lastTickSecond_ = 0;
}
