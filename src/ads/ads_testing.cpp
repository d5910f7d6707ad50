/*
 * Forwards each button press to the live AdsManager and holds no advert state of its own; without
 * a manager a press does nothing.
 */
#include "ads/ads_testing.h"

#include "ads/ads_manager.h"

void AdsTesting::awake() { instance = this; }

void AdsTesting::start() {
  if (!AdsManager::instance) return;
  AdsManager::instance->LoadRewardedVideo();
  AdsManager::instance->requestRewardedVideo();
}

void AdsTesting::onDestroy() {
  // A later screen may already have taken `instance`, so only the current holder clears it.
  if (instance == this) instance = nullptr;
}

AdsTesting::~AdsTesting() {
  if (instance == this) instance = nullptr;
}

void AdsTesting::showNote(const std::string& note) {
  if (rewardedConfirmed) rewardedConfirmed->text = note;
}

namespace {
// Looked up afresh on every press, so no pointer to a destroyed manager is kept here.
AdsManager* manager() { return AdsManager::instance; }
}  // namespace

void AdsTesting::placementInterstitial() {
  if (manager()) manager()->showPlacementInterstitial();
}
void AdsTesting::requestBanner() {
  if (!manager()) return;
  // Must come before the request; in the reverse order it would act on the new banner too.
  manager()->destroyBanners();
  manager()->RequestBanner();
}
void AdsTesting::placementBanner() {
  if (!manager()) return;
  manager()->destroyBanners();
  manager()->LoadBanner();
}
void AdsTesting::requestInterstitial() {
  if (manager()) manager()->showRequestInterstitial();
}
void AdsTesting::videoAd() {
  if (manager()) manager()->showVideoAd();
}
void AdsTesting::requestRewarded() {
  if (manager()) manager()->showRequestRewardAd("testing", 0);
}
void AdsTesting::videoRewarded() {
  // The returned result is dropped, so a refusal shows nothing here.
  if (manager()) manager()->ShowRewardedAd("testing", 0);
}
void AdsTesting::placementRewarded() {
  if (manager()) manager()->showPlacementRewardedVideo("", 0);
}
