// FreeCash: the main menu's free-coins popup. It offers `reward` coins for a rewarded video.
// The watch button starts the ad manager's video of type "gold"; the ad manager pays the coins
// when the video completes, and only then does the popup announce them. With no video ready
// the popup says so. A skipped video pays nothing and leaves the offer up.
#pragma once

#include <cstdint>

#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class FreeCash final : public engine::Component {
 public:
  int32_t reward = 0;
  engine::SceneObject* popupViewAddsConfirmation = nullptr;
  engine::SceneObject* popupGetReward = nullptr;
  engine::SceneObject* popupRewardNotAvailble = nullptr;
  engine::TextLabel* cash = nullptr;
  // The screen's balance label, brought up to date when the coins arrive (may be null).
  engine::TextLabel* balance = nullptr;

  // Each opening starts over at the offer.
  void onEnable() override;
  // Watches for the payment of the video it started.
  void update() override;

  void btnViewAdd();
  void btnClosePopup();

  bool waitingForReward() const { return waiting_; }

 private:
  int64_t paidSoFar() const;

  bool waiting_ = false;
  int64_t paidBefore_ = 0;
};
