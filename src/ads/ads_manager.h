// AdsManager: the advert placements the game asks for, reached through `instance`.
//
// For now it only records the requests (counters a test can read) and logs them; the mediation
// of the three networks comes later. Callers go through `instance` and do nothing while there
// is none.
#pragma once

#include "engine/scene/component.h"

class AdsManager final : public engine::Component {
 public:
  // The live manager, or null when there is none.
  static inline AdsManager* instance = nullptr;

  // Removes the request network's banner (menu banner gone when a match starts).
  void destroyRequestBanner();
  // An interstitial at a decided match end against the computer (and at the menu's Play).
  void onClickPlay();
  // An interstitial at a drawn match against the computer.
  void GameOver();
  // The main menu's banner.
  void RequestBanner();
  // Both networks' banners removed (the difficulty choice).
  void destroyBanners();
  // Interstitials of the difficulty choice and of leaving a match for the menu.
  void GameComplete();
  void Pause();
  void Exit();

  int destroyRequestBannerCalls = 0;
  int onClickPlayCalls = 0;
  int gameOverCalls = 0;
  int requestBannerCalls = 0;
  int destroyBannersCalls = 0;
  int gameCompleteCalls = 0;
  int pauseCalls = 0;
  int exitCalls = 0;

  // Becomes `instance` while it exists.
  void awake() override;
  void onDestroy() override;
  ~AdsManager() override;
};
