// AdsManager: the game's one point of contact with advertising, over three networks (request
// network, placement network, video service; see ad_networks.h). It lives in the first scene,
// holds that scene's consent step, survives every later load and is reached through `instance`.
//
// Screens call its placement operations at fixed moments; each shows one interstitial from the
// first network, in an order of its own, that has one ready, or nothing. None waits for an
// advert or reports a result, so the game goes on at once whatever the networks do.
//
// Life: awake runs the consent step (the object stays inactive until an answer is stored), keeps
// the screen on, takes `instance` (a later duplicate destroys itself) and survives loads. The
// networks' set-up runs the first time the object is active.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/ad_networks.h"
#include "ads/ad_settings.h"
#include "engine/scene/component.h"

class AdsManager final : public engine::Component {
 public:
  // The live manager, or null when there is none.
  static inline AdsManager* instance = nullptr;

  // The networks every ad manager created from now on drives; set once by the program (the
  // desktop networks) or by a test (scripted fakes). All null by default: no network at all.
  static inline ads::AdNetworks installedNetworks{};

  // ---- Settings ----
  bool requestBannerOn = false;
  ads::RequestBannerPosition _requestBannerPosition = ads::RequestBannerPosition::Bottom;
  std::string requestAppId = ads::settings::kRequestAppId;
  std::string requestBannerId = ads::settings::kRequestBannerId;
  std::string requestInterstitialId = ads::settings::kRequestInterstitialId;
  std::string requestRewardedVideoId = ads::settings::kRequestRewardedVideoId;
  bool requestRewardedOn = false;
  bool placementBannerOn = false;
  ads::PlacementBannerPosition _placementBannerPosition = ads::PlacementBannerPosition::Bottom;
  std::string placementBannerId;
  std::string placementInterstitialId;
  std::string placementRewardedId;
  bool placementRewardedOn = false;
  std::string videoServiceId;
  bool isTesting = false;
  // The consent step: the panel (not on this object, which is inactive while it is up), the
  // scene that follows, the delay before it on later launches, the privacy-policy address.
  engine::SceneObject* adsConcentPopup = nullptr;
  std::string nextSceneName = "LoadNextScene";
  float timeToLoadNextScene = ads::settings::kTimeToLoadNextScene;
  std::string privacyPolicy;

  // ---- Placement operations (see the table of orders in ads_manager.cpp) ----
  void onClickPlay();
  void onClickRestart();
  void onClickHome();
  void LoadingGame();
  void onClickNext();
  void Exit();
  void Pause();
  void GameComplete();
  void GameOver();
  // Show-first operations: true when an advert was shown.
  bool showVideoFirst();
  bool showPlacementFirst();
  bool showRequestFirst();

  // ---- Single networks ----
  bool requestInterstitialAvailable() const;
  void showRequestInterstitial();
  void requestInterstetial();
  void showVideoAd();
  void loadPlacementInterstitial();
  void showPlacementInterstitial();
  void RequestBanner();
  void destroyRequestBanner();
  void LoadBanner();
  void SetAdViewPosition(ads::PlacementBannerPosition adPosition);
  void destroyPlacementBanner();
  void destroyBanners();
  void requestRewardedVideo();
  bool requestRewardedAvailable() const;
  void LoadRewardedVideo();
  bool canShowVideoRewardedAd() const;

  // ---- Rewarded videos ----
  bool ShowRewardedAd(const std::string& rewardType, int reward);
  void showRequestRewardAd(const std::string& rewardType, int reward);
  void showRequestRewardedVideo();
  void showPlacementRewardedVideo(const std::string& rewardType, int reward);
  void showVideoRewardedAd();

  // ---- Consent ----
  void AcceptConsent();
  void RejectConsent();
  void readPrivacyPolicy();
  void LoadNextScene();
  void SetConsentYes();
  ads::AdRequest CreateAdRequest() const;

  // Reward of the last rewarded video started with a type; kept for the whole run.
  static inline std::string _rewardType;
  static inline int _reward = 0;

  // Times each caller-facing operation was asked for, for diagnostics and tests.
  int destroyRequestBannerCalls = 0;
  int onClickPlayCalls = 0;
  int gameOverCalls = 0;
  int requestBannerCalls = 0;
  int destroyBannersCalls = 0;
  int gameCompleteCalls = 0;
  int pauseCalls = 0;
  int exitCalls = 0;

  // Run-time state, readable for tests.
  bool setUpDone() const { return setUpDone_; }
  bool requestRewardEarned = false;
  bool isLoaded = false;
  bool didClose = false;
  bool isLoadedRewarded = false;
  bool didCloseRewarded = false;
  ads::PlacementBannerPosition currentAdViewPosition = ads::PlacementBannerPosition::Bottom;
  bool hasRequestBanner() const { return banner != nullptr; }
  bool hasPlacementBanner() const { return adView != nullptr; }

  void awake() override;
  void onEnable() override;
  void onDestroy() override;
  ~AdsManager() override;

 private:
  enum class Net { Request, Placement, Video };
  // Tries the networks in `order`; true when one showed an advert. `showFirst` uses the
  // show-first forms of the request and video tries.
  bool tryInOrder(Net first, Net second, Net third, bool showFirst);
  bool tryNetwork(Net net, bool showFirst);
  void consentStep();
  void setUp();
  void requestAllAds();
  void answerConsent(int answer);
  // Pays `_reward` of `_rewardType` (the reward step shared by the networks).
  void payReward();
  void onVideoAdFinished(ads::ShowResult result);
  void requestRewardedClosed();

  ads::AdNetworks networks_{};
  bool setUpDone_ = false;
  std::unique_ptr<ads::RequestBannerView> banner;
  std::unique_ptr<ads::RequestInterstitial> interstitial;
  ads::RequestRewardedVideo* rewardedAd = nullptr;
  std::unique_ptr<ads::PlacementBannerView> adView;
  std::unique_ptr<ads::PlacementInterstitial> interstitialAd;
  std::unique_ptr<ads::PlacementRewardedVideo> rewardedVideoAd;
  // Placement objects replaced while their callbacks might still be due are kept until this
  // manager goes, as the network's own objects outlive a reload on a phone.
  std::vector<std::unique_ptr<ads::PlacementInterstitial>> retiredInterstitials_;
};
