// Every advertising id and address of the game, in one place. The values here are local test
// values: the desktop networks accept anything, and a phone build replaces them with the
// production ids of its own account.
#pragma once

namespace ads::settings {

// Request network: the application id and the ad units (the network's published test units).
inline constexpr const char* kRequestAppId = "ca-app-pub-3940256099942544~3347511713";
inline constexpr const char* kRequestBannerId = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* kRequestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* kRequestRewardedVideoId = "ca-app-pub-3940256099942544/5224354917";

// Placement network: placement ids.
inline constexpr const char* kPlacementBannerId = "TEST_PLACEMENT_BANNER";
inline constexpr const char* kPlacementInterstitialId = "TEST_PLACEMENT_INTERSTITIAL";
inline constexpr const char* kPlacementRewardedId = "TEST_PLACEMENT_REWARDED";

// Video service: the game id, and test mode on.
inline constexpr const char* kVideoServiceGameId = "0000000";
inline constexpr bool kVideoServiceTestMode = true;

// The publisher's cap on full-screen adverts (interstitials and videos that pay nothing), as a
// real network's dashboard sets it; the desktop test networks follow it unless told to fill
// every request (`--ads fill`). Rewarded videos are never capped: the player asks for each.
struct FullScreenCapSettings {
  double everySeconds = 180;       // at most one full-screen advert per this many seconds of play
  bool beforeFirstMatch = false;   // whether one may show before the run's first match starts
  double matchStartSeconds = 10;   // none in the first seconds of a match
};
inline constexpr FullScreenCapSettings kFullScreenCap{};

// Seconds the consent scene waits before handing over when an answer is already stored.
inline constexpr float kTimeToLoadNextScene = 3.0f;

}  // namespace ads::settings
