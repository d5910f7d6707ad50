// AdsTesting: the development screen with one button per advert kind (reached with
// --scene AdsTesting). Its label `rewardedConfirmed` shows what the reward steps report.
#pragma once

#include <string>

#include "engine/render/renderer.h"
#include "engine/scene/component.h"

class AdsTesting final : public engine::Component {
 public:
  static inline AdsTesting* instance = nullptr;

  engine::TextLabel* rewardedConfirmed = nullptr;

  // A note from a reward step on the label.
  void showNote(const std::string& note);

  // The screen's buttons.
  void placementInterstitial();
  void requestBanner();
  void placementBanner();
  void requestInterstitial();
  void videoAd();
  void requestRewarded();
  void videoRewarded();
  void placementRewarded();

  void awake() override;
  void start() override;
  void onDestroy() override;
  ~AdsTesting() override;
};
