#include "ads/ads_manager.h"

#include "engine/core/log.h"

void AdsManager::destroyRequestBanner() {
  ++destroyRequestBannerCalls;
  engine::log::info("AdsManager: destroy request banner");
}

void AdsManager::onClickPlay() {
  ++onClickPlayCalls;
  engine::log::info("AdsManager: interstitial (onClickPlay)");
}

void AdsManager::GameOver() {
  ++gameOverCalls;
  engine::log::info("AdsManager: interstitial (GameOver)");
}

void AdsManager::awake() { instance = this; }

void AdsManager::onDestroy() {
  if (instance == this) instance = nullptr;
}

AdsManager::~AdsManager() {
  if (instance == this) instance = nullptr;
}
