// RateUs_instance: the rate-the-game prompt, offered on every few occasions until the player
// has rated. The first one created is the instance and survives scene loads; later copies
// destroy themselves. The occasion counter lives in memory only.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

class RateUs_instance final : public engine::Component {
 public:
  static inline RateUs_instance* instance = nullptr;
  static constexpr const char* isRated = "isRated";

  engine::SceneObject* popUp = nullptr;
  std::vector<engine::SceneObject*> starsYellow;
  engine::Component* popUpAnimation = nullptr;
  engine::SceneObject* BtnLater = nullptr;
  std::string RateString;
  float Laterdelay = 0;
  float Ratedelay = 0;
  int displayPopupAfter = 3;
  int allowedStars = 5;
  int rateUScount = 0;

  // An occasion for the prompt: true when it shows now, or, under an advert, as soon as the
  // advert closes.
  bool CheckRateUS();
  void RateUs(int stars);
  void btnRateClick(int stars);
  void onClickLater();
  void enableLater();
  void openUrl();
  void SetGameAsRated();

  void awake() override;
  void onDestroy() override;
  ~RateUs_instance() override;

 private:
  void openPrompt();
};

// A screen's occasion for the rating prompt: each time the screen starts, the prompt is offered
// (it shows on every fourth offer until the player has rated). The main menu has one, so a player
// coming back from matches is asked now and then.
class RateUsOccasion final : public engine::Component {
 public:
  void start() override;
};
