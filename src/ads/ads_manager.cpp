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

void AdsManager::RequestBanner() {
  ++requestBannerCalls;
  engine::log::info("AdsManager: request banner");
}

void AdsManager::destroyBanners() {
  ++destroyBannersCalls;
  engine::log::info("AdsManager: destroy banners");
}

void AdsManager::GameComplete() {
  ++gameCompleteCalls;
  engine::log::info("AdsManager: interstitial (GameComplete)");
}

void AdsManager::Pause() {
  ++pauseCalls;
  engine::log::info("AdsManager: interstitial (Pause)");
}

void AdsManager::Exit() {
  ++exitCalls;
  engine::log::info("AdsManager: interstitial (Exit)");
}

void AdsManager::awake() { instance = this; }

void AdsManager::onDestroy() {
  if (instance == this) instance = nullptr;
}

AdsManager::~AdsManager() {
  if (instance == this) instance = nullptr;
}
