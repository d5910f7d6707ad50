/*
 * Runs the game's adverts over three networks, each of which may be absent, from the consent
 * question to the paying of rewards. Waking publishes one manager and keeps its object inactive
 * until a consent answer is stored; the first activation then passes on that answer, starts the
 * networks and begins the loads. Moments in the game ask for a full-screen advert through an
 * ordered chain that stops at the first network with one ready. Rewarded shows instead remember a
 * reward type and amount, shared by all networks, and a later callback pays them. Loads finish
 * through callbacks too, so a show depends on an earlier load.
 */
#include "ads/ads_manager.h"

#include "ads/ads_testing.h"
#include "ads/generic_popup.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "profile/profile_keys.h"

namespace {
constexpr const char* kLoadNextScene = "LoadNextScene";
}  // namespace

// ---- Life ----

void AdsManager::awake() {
  // The networks come first because the set-up, which may run as soon as this object is active,
  // reads them.
  networks_ = installedNetworks;
  consentStep();
  device().keepScreenOn(true);
  // A second manager leaves the pointer on the first one, so its own onEnable returns early and
  // never starts the networks again.
  if (instance && instance != this) {
    scene().destroy(object());
    return;
  }
  instance = this;
  scenes().markSurvivor(object());
}

// Does nothing until awake has published this object, and nothing after the first set-up. With no
// consent answer stored, awake leaves the object inactive, and the activation in answerConsent
// leads here.
void AdsManager::onEnable() {
  if (instance != this || setUpDone_) return;
  setUp();
}

void AdsManager::onDestroy() {
  engine::log::info("InterstitialAdTest was destroyed!");
  // The comparison matters when a duplicate is destroyed: without it, the duplicate would clear
  // the pointer to the manager still in use.
  if (instance == this) instance = nullptr;
}

AdsManager::~AdsManager() {
  if (instance == this) instance = nullptr;
}

// The order counts: consent, then the networks' start, then the rewarded events, then the loads
// whose results those events report. The flag is raised first, so a repeated activation cannot run
// any of this twice.
void AdsManager::setUp() {
  setUpDone_ = true;
  // Consent goes to the video service before it starts.
  SetConsentYes();
  if (networks_.request) networks_.request->initialize(requestAppId);
  if (networks_.video) networks_.video->initialize(videoServiceId, isTesting);
  if (networks_.request) {
    // This pointer does not own the video: the network keeps one shared object, so the events are
    // set once here and serve every later load and show.
    rewardedAd = &networks_.request->rewardedVideo();
    ads::RequestRewardedEvents events;
    events.loaded = [] { engine::log::info("HandleRewardBasedVideoLoaded event received"); };
    events.failedToLoad = [](const std::string& message) {
      engine::log::info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
    };
    events.opened = [] { engine::log::info("HandleRewardBasedVideoOpened event received"); };
    events.started = [] { engine::log::info("HandleRewardBasedVideoStarted event received"); };
    events.rewarded = [this](const ads::RewardItem& reward) {
      // The reward event only notes that the video earned its reward; payment waits for the close.
      // The network's own amount is just logged, with its fraction cut off (10.5 logs as 10),
      // while the player gets the amount stored at the show.
      requestRewardEarned = true;
      engine::log::info("HandleRewardBasedVideoRewarded event received for " +
                        std::to_string(static_cast<long long>(reward.amount)) + " " + reward.type);
    };
    events.closed = [this] { requestRewardedClosed(); };
    events.leftApplication = [] { engine::log::info("HandleRewardBasedVideoLeftApplication event received"); };
    rewardedAd->setEvents(std::move(events));
  }
  requestAllAds();
  if (networks_.placement) networks_.placement->initialize();
  loadPlacementInterstitial();
  if (placementBannerOn) LoadBanner();
  if (placementRewardedOn) LoadRewardedVideo();
}

void AdsManager::requestAllAds() {
  if (requestBannerOn) RequestBanner();
  requestInterstetial();
  if (requestRewardedOn) requestRewardedVideo();
}

// ---- Placement operations ----
//
//   onClickPlay                            request, video, placement
//   onClickRestart, onClickHome, LoadingGame   request, placement, video
//   onClickNext, Exit, Pause, GameComplete   placement, request, video
//   GameOver                               video, request, placement

void AdsManager::onClickPlay() {
  // The counters in these operations count calls, whether or not an advert was shown.
  ++onClickPlayCalls;
  tryInOrder(Net::Request, Net::Video, Net::Placement, false);
}
void AdsManager::onClickRestart() { tryInOrder(Net::Request, Net::Placement, Net::Video, false); }
void AdsManager::onClickHome() { tryInOrder(Net::Request, Net::Placement, Net::Video, false); }
void AdsManager::LoadingGame() { tryInOrder(Net::Request, Net::Placement, Net::Video, false); }
void AdsManager::onClickNext() { tryInOrder(Net::Placement, Net::Request, Net::Video, false); }
void AdsManager::Exit() {
  ++exitCalls;
  tryInOrder(Net::Placement, Net::Request, Net::Video, false);
}
void AdsManager::Pause() {
  ++pauseCalls;
  tryInOrder(Net::Placement, Net::Request, Net::Video, false);
}
void AdsManager::GameComplete() {
  ++gameCompleteCalls;
  tryInOrder(Net::Placement, Net::Request, Net::Video, false);
}
void AdsManager::GameOver() {
  ++gameOverCalls;
  tryInOrder(Net::Video, Net::Request, Net::Placement, false);
}

bool AdsManager::showVideoFirst() { return tryInOrder(Net::Video, Net::Request, Net::Placement, true); }
bool AdsManager::showPlacementFirst() { return tryInOrder(Net::Placement, Net::Request, Net::Video, true); }
bool AdsManager::showRequestFirst() { return tryInOrder(Net::Request, Net::Placement, Net::Video, true); }

// The short-circuit keeps it to one network per call. For GameOver with the video service not
// ready and a request interstitial loaded, the second try returns true and the placement network
// is not asked. False means none of the three had an advert ready.
bool AdsManager::tryInOrder(Net first, Net second, Net third, bool showFirst) {
  return tryNetwork(first, showFirst) || tryNetwork(second, showFirst) || tryNetwork(third, showFirst);
}

// True means that a show was asked for, not that the advert appeared: a network may still refuse
// it while another advert covers the game, and the chain stops all the same. Both values of
// showFirst lead to the same show, directly or through the helper that checks readiness again.
bool AdsManager::tryNetwork(Net net, bool showFirst) {
  switch (net) {
    case Net::Request:
      if (!requestInterstitialAvailable()) return false;
      if (showFirst) {
        showRequestInterstitial();
      } else {
        interstitial->show();
        requestInterstetial();
      }
      return true;
    case Net::Placement:
      if (!isLoaded) return false;
      showPlacementInterstitial();
      return true;
    case Net::Video:
      if (!networks_.video || !networks_.video->isReady(ads::kDefaultPlacement)) return false;
      if (showFirst) {
        showVideoAd();
      } else {
        networks_.video->show(ads::kDefaultPlacement, {});
      }
      return true;
  }
  return false;
}

// ---- Request network ----

bool AdsManager::requestInterstitialAvailable() const { return interstitial && interstitial->isLoaded(); }

void AdsManager::showRequestInterstitial() {
  if (requestInterstitialAvailable()) interstitial->show();
  requestInterstetial();
}

// Each interstitial object serves one load, so a new one is created with its own events for every
// request. The advert becomes available only once the network reports it loaded, some frames later
// at the earliest.
void AdsManager::requestInterstetial() {
  if (!networks_.request) return;
  if (interstitial) interstitial->destroy();
  ads::RequestAdEvents events;
  events.loaded = [] { engine::log::info("HandleInterstitialLoaded event received"); };
  events.failedToLoad = [](const std::string& message) {
    engine::log::info("HandleInterstitialFailedToLoad event received with message: " + message);
  };
  events.opened = [] { engine::log::info("HandleInterstitialOpened event received"); };
  events.closed = [] { engine::log::info("HandleInterstitialClosed event received"); };
  events.leftApplication = [] { engine::log::info("HandleInterstitialLeftApplication event received"); };
  interstitial = networks_.request->createInterstitial(requestInterstitialId, std::move(events));
  interstitial->load(CreateAdRequest());
}

void AdsManager::RequestBanner() {
  ++requestBannerCalls;
  if (!networks_.request) return;
  if (banner) banner->destroy();
  ads::RequestAdEvents events;
  events.loaded = [] { engine::log::info("HandleAdLoaded event received"); };
  events.failedToLoad = [](const std::string& message) {
    engine::log::info("HandleFailedToReceiveAd event received with message: " + message);
  };
  events.opened = [] { engine::log::info("HandleAdOpened event received"); };
  events.closed = [] { engine::log::info("HandleAdClosed event received"); };
  events.leftApplication = [] { engine::log::info("HandleAdLeavingApplication event received"); };
  // The banner needs no show call: the network puts it on the screen by itself after the load.
  banner = networks_.request->createBanner(requestBannerId, _requestBannerPosition, std::move(events));
  banner->load(CreateAdRequest());
}

void AdsManager::destroyRequestBanner() {
  ++destroyRequestBannerCalls;
  if (banner) banner->destroy();
  banner.reset();
}

void AdsManager::requestRewardedVideo() {
  if (rewardedAd) rewardedAd->load(CreateAdRequest(), requestRewardedVideoId);
}

bool AdsManager::requestRewardedAvailable() const { return rewardedAd && rewardedAd->isLoaded(); }

// ---- Placement network ----

void AdsManager::loadPlacementInterstitial() {
  if (!networks_.placement) return;
  // The shown object may still have its close to report: it is kept, not disposed here.
  if (interstitialAd) retiredInterstitials_.push_back(std::move(interstitialAd));
  // Only the latest few can still have a close to report (one advert shows at a time).
  constexpr size_t kKeptRetired = 4;
  // Trims from the front, where the oldest are: with five kept, the range from begin to end minus
  // four holds one object, which is destroyed. The size check is needed because with fewer than
  // four the end of the range would fall before its start.
  if (retiredInterstitials_.size() > kKeptRetired)
    retiredInterstitials_.erase(retiredInterstitials_.begin(),
                                retiredInterstitials_.end() - static_cast<std::ptrdiff_t>(kKeptRetired));
  interstitialAd = networks_.placement->createInterstitial(placementInterstitialId);
  interstitialAd->registerWith(object());
  // The close callback needs its own object, since by then interstitialAd usually points to the
  // next advert. The raw pointer stays valid because the shown object is kept in the retired list,
  // and destroying an object stops its callbacks.
  ads::PlacementInterstitial* ad = interstitialAd.get();
  ads::PlacementInterstitialCallbacks callbacks;
  callbacks.loaded = [this] {
    isLoaded = true;
    didClose = false;
    engine::log::info("Interstitial ad loaded.");
  };
  callbacks.failed = [](const std::string& error) {
    engine::log::info("Interstitial ad failed to load with error: " + error);
  };
  callbacks.impression = [] { engine::log::info("Interstitial ad logged impression."); };
  callbacks.clicked = [] { engine::log::info("Interstitial ad clicked."); };
  callbacks.closed = [this, ad] {
    didClose = true;
    ad->dispose();
    engine::log::info("Interstitial ad did close.");
  };
  callbacks.activityDestroyed = [this] {
    if (didClose) return;
    engine::log::info("Interstitial activity destroyed without being closed first.");
    engine::log::info("Game should resume.");
  };
  interstitialAd->setCallbacks(std::move(callbacks));
  interstitialAd->load();
}

void AdsManager::showPlacementInterstitial() {
  if (isLoaded && interstitialAd) {
    interstitialAd->show();
    // Cleared before the next load, so from here the flag speaks for the new advert: until its
    // loaded callback arrives, the chain passes over this network.
    isLoaded = false;
  }
  loadPlacementInterstitial();
}

void AdsManager::LoadBanner() {
  if (!networks_.placement) return;
  if (adView) adView->dispose();
  adView = networks_.placement->createBanner(placementBannerId, 50);
  adView->registerWith(object());
  // Set before the load because the loaded callback reads it. The callback reads the member at
  // that moment, so a position chosen through SetAdViewPosition during the load is the one used.
  currentAdViewPosition = _placementBannerPosition;
  ads::PlacementBannerCallbacks callbacks;
  callbacks.loaded = [this] { SetAdViewPosition(currentAdViewPosition); };
  adView->setCallbacks(std::move(callbacks));
  adView->load();
}

void AdsManager::SetAdViewPosition(ads::PlacementBannerPosition adPosition) {
  if (!adView) return;
  switch (adPosition) {
    case ads::PlacementBannerPosition::Custom:
      // The custom position is the left edge, 100 pixels below the top of the screen.
      adView->show(adPosition, 0, 100);
      break;
    case ads::PlacementBannerPosition::Top:
    case ads::PlacementBannerPosition::Bottom:
      adView->show(adPosition);
      break;
    default:
      // An unknown value leaves both the banner and the remembered position as they were.
      return;
  }
  currentAdViewPosition = adPosition;
}

void AdsManager::destroyPlacementBanner() {
  if (adView) adView->dispose();
  adView.reset();
}

// Removes the banners of both networks. The request banner is cleared here directly, so the count
// kept by destroyRequestBanner does not change.
void AdsManager::destroyBanners() {
  ++destroyBannersCalls;
  if (banner) banner->destroy();
  banner.reset();
  destroyPlacementBanner();
}

void AdsManager::LoadRewardedVideo() {
  if (!networks_.placement) return;
  if (rewardedVideoAd) rewardedVideoAd->dispose();
  rewardedVideoAd = networks_.placement->createRewardedVideo(placementRewardedId);
  rewardedVideoAd->registerWith(object());
  ads::PlacementRewardedCallbacks callbacks;
  callbacks.loaded = [this] {
    isLoadedRewarded = true;
    didCloseRewarded = false;
    engine::log::info("RewardedVideo ad loaded.");
  };
  callbacks.failed = [](const std::string& error) {
    engine::log::info("RewardedVideo ad failed to load with error: " + error);
  };
  callbacks.impression = [] { engine::log::info("RewardedVideo ad logged impression."); };
  callbacks.clicked = [] { engine::log::info("RewardedVideo ad clicked."); };
  callbacks.serverValidated = [] { engine::log::info("Rewarded video ad validated by server"); };
  callbacks.serverNotValidated = [] {
    engine::log::info("Rewarded video ad not validated, or no response from server");
  };
  callbacks.closed = [this] {
    didCloseRewarded = true;
    // The close is what pays here. If the advert's activity goes away without a close, nothing is
    // paid.
    payReward();
    if (AdsTesting::instance) AdsTesting::instance->showNote("Placement network: rewarded video closed");
  };
  callbacks.activityDestroyed = [this] {
    if (didCloseRewarded) return;
    engine::log::info("Rewarded video activity destroyed without being closed first.");
    engine::log::info("Game should resume. User should not get a reward.");
  };
  rewardedVideoAd->setCallbacks(std::move(callbacks));
  rewardedVideoAd->load();
}

bool AdsManager::canShowVideoRewardedAd() const {
  return networks_.video && networks_.video->isReady(ads::kRewardedVideoPlacement);
}

// ---- Video service ----

void AdsManager::showVideoAd() {
  // The empty callback means that nobody hears the result, so this video never pays a reward.
  if (networks_.video && networks_.video->isReady(ads::kDefaultPlacement))
    networks_.video->show(ads::kDefaultPlacement, {});
}

// ---- Rewarded videos ----

bool AdsManager::ShowRewardedAd(const std::string& rewardType, int reward) {
  if (canShowVideoRewardedAd()) {
    // Stored before the show because the result callback carries no reward of its own: payReward
    // reads these two fields whenever the video ends.
    _rewardType = rewardType;
    _reward = reward;
    networks_.video->show(ads::kRewardedVideoPlacement, [this](ads::ShowResult r) { onVideoAdFinished(r); });
    return true;
  }
  if (GenericPopup::instance)
    GenericPopup::instance->ShowPopup("fail", "oops", "ad not available, please try again later.", false);
  engine::log::info("Video service rewarded video is not available");
  return false;
}

// With a video loaded and a call for "gold" and 50, the earned flag is cleared, the reward event
// raises it, and the close lowers it and pays 50. With none loaded, the call stores nothing and
// only starts a load for a later try.
void AdsManager::showRequestRewardAd(const std::string& rewardType, int reward) {
  if (requestRewardedAvailable()) {
    _rewardType = rewardType;
    _reward = reward;
    // What the close pays is earned by this video alone.
    requestRewardEarned = false;
    rewardedAd->show();
  }
  requestRewardedVideo();
}

// Takes no reward: a payment uses the type and amount already stored by an earlier call.
void AdsManager::showRequestRewardedVideo() {
  if (requestRewardedAvailable()) {
    requestRewardEarned = false;
    rewardedAd->show();
  }
  requestRewardedVideo();
}

void AdsManager::showPlacementRewardedVideo(const std::string& rewardType, int reward) {
  // The first call without a loaded video only starts the load, and the player has to ask again. A
  // show does not load the next video either, so the call after it comes through here.
  if (!isLoadedRewarded || !rewardedVideoAd) {
    LoadRewardedVideo();
    return;
  }
  _rewardType = rewardType;
  _reward = reward;
  rewardedVideoAd->show();
  isLoadedRewarded = false;
}

void AdsManager::showVideoRewardedAd() {
  if (canShowVideoRewardedAd())
    networks_.video->show(ads::kRewardedVideoPlacement, [this](ads::ShowResult r) { onVideoAdFinished(r); });
}

void AdsManager::onVideoAdFinished(ads::ShowResult result) {
  // A skipped or failed video pays nothing and says nothing.
  if (result == ads::ShowResult::Finished) payReward();
}

void AdsManager::requestRewardedClosed() {
  engine::log::info("HandleRewardBasedVideoClosed event received");
  // Only a video whose reward the network confirmed pays, and only once.
  if (!requestRewardEarned) return;
  requestRewardEarned = false;
  payReward();
}

void AdsManager::payReward() {
  // The type chooses the payment, and a type that matches neither branch pays nothing. For "gold"
  // with 50, both stored counts rise by 50 in one transaction.
  if (_rewardType == "gold") {
    // The coins reach the balance the game shows and spends, and the video coins' own count,
    // together.
    engine::PreferenceStore& store = prefs();
    const int amount = _reward;
    store.transaction([&] {
      store.raiseInt(profile::kCoins, amount);
      store.raiseInt(profile::kPlayerMoney, amount);
    });
    if (GenericPopup::instance)
      GenericPopup::instance->ShowPopup("complete", "Congratulations",
                                        std::to_string(_reward) + " cash has been added", false);
    engine::log::info("Set Reward here and uncomment this : Reward = " + std::to_string(_reward));
  } else if (_rewardType == "testing") {
    if (AdsTesting::instance) AdsTesting::instance->showNote("Video service: reward paid");
  }
}

// ---- Consent ----

void AdsManager::consentStep() {
  // Asks whether an answer exists, not what it is: a stored refusal (0) counts as answered too, so
  // the popup stays hidden and the next scene is scheduled.
  const bool answered = prefs().hasKey(profile::kIsConsentYes);
  if (adsConcentPopup) adsConcentPopup->setActive(!answered);
  if (answered) invokeAfter(kLoadNextScene, timeToLoadNextScene, [this] { LoadNextScene(); });
  object().setActive(answered);
}

void AdsManager::answerConsent(int answer) {
  // Stored first: the set-up that the activation runs reads it.
  prefs().setInt(profile::kIsConsentYes, answer);
  object().setActive(true);
  invokeAfter(kLoadNextScene, 1.0, [this] { LoadNextScene(); });
}

void AdsManager::AcceptConsent() { answerConsent(1); }
void AdsManager::RejectConsent() { answerConsent(0); }

void AdsManager::readPrivacyPolicy() { device().openUrl(privacyPolicy); }

void AdsManager::LoadNextScene() {
  // No next scene: the consent step stays where it is (the advert test screen).
  if (!nextSceneName.empty()) scenes().loadScene(nextSceneName);
}

void AdsManager::SetConsentYes() {
  if (!networks_.video) return;
  // Only a stored 1 is passed on as consent; a refusal sends "false".
  const bool yes = profile::readInt(prefs(), profile::kIsConsentYes) == 1;
  networks_.video->setMetaData("gdpr", "consent", yes ? "true" : "false");
}

// Built anew for each load, so every request follows the answer stored at that moment. A 0 adds
// the extra that asks for non-personalised adverts, and a 1 leaves the extras empty.
ads::AdRequest AdsManager::CreateAdRequest() const {
  ads::AdRequest request;
  if (profile::readInt(prefs(), profile::kIsConsentYes) == 0) request.extras["npa"] = "1";
  return request;
}
