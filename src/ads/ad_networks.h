// The three advertising networks as the ad manager sees them: exactly the operations it needs of
// each, so that a phone's binding of a real SDK can be written without touching the manager.
//
// Contract for every implementation:
// - Callbacks arrive on the main thread, at a frame boundary, never inside another callback or
//   inside the call that caused them (a load never reports "loaded" before it returns).
// - Objects handed out by a network belong to the caller (unique_ptr); destroying one stops its
//   callbacks. The request network's rewarded video is one shared object owned by the network.
// - A show asked for while another full-screen advert covers the game is refused and logged.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {
class SceneObject;
}

namespace ads {

// ---- The request network: ad units by id, loaded with request objects. ----

// One load request. `extras` carries network extras such as "npa" = "1" (non-personalised).
struct AdRequest {
  std::map<std::string, std::string> extras;
};

enum class RequestBannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// The events of a banner or an interstitial; unset ones are not called.
struct RequestAdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opened;
  std::function<void()> closed;
  std::function<void()> leftApplication;
};

struct RewardItem {
  std::string type;
  double amount = 0;
};

struct RequestRewardedEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opened;
  std::function<void()> started;
  std::function<void(const RewardItem& reward)> rewarded;
  std::function<void()> closed;
  std::function<void()> leftApplication;
};

// A smart-size banner; shown by the network once it has loaded.
class RequestBannerView {
 public:
  virtual ~RequestBannerView() = default;
  virtual void load(const AdRequest& request) = 0;
  // Takes it off the screen for good; no callback after this.
  virtual void destroy() = 0;
};

class RequestInterstitial {
 public:
  virtual ~RequestInterstitial() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;
};

// The network's one shared rewarded-video object.
class RequestRewardedVideo {
 public:
  virtual ~RequestRewardedVideo() = default;
  virtual void setEvents(RequestRewardedEvents events) = 0;
  virtual void load(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
};

class RequestNetwork {
 public:
  virtual ~RequestNetwork() = default;
  virtual void initialize(const std::string& appId) = 0;
  virtual std::unique_ptr<RequestBannerView> createBanner(const std::string& adUnitId, RequestBannerPosition position,
                                                          RequestAdEvents events) = 0;
  virtual std::unique_ptr<RequestInterstitial> createInterstitial(const std::string& adUnitId,
                                                                  RequestAdEvents events) = 0;
  virtual RequestRewardedVideo& rewardedVideo() = 0;
};

// ---- The placement network: ads by placement id, registered with a scene object. ----

enum class PlacementBannerPosition { Custom = 0, Top = 1, Bottom = 2 };

struct PlacementInterstitialCallbacks {
  std::function<void()> loaded;
  std::function<void(const std::string& error)> failed;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> closed;
  // The advert's activity went away without a close (the player left the application).
  std::function<void()> activityDestroyed;
};

struct PlacementRewardedCallbacks {
  std::function<void()> loaded;
  std::function<void(const std::string& error)> failed;
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void()> closed;
  std::function<void()> serverValidated;
  std::function<void()> serverNotValidated;
  std::function<void()> activityDestroyed;
};

struct PlacementBannerCallbacks {
  std::function<void()> loaded;
  std::function<void(const std::string& error)> failed;
  std::function<void()> impression;
  std::function<void()> clicked;
};

class PlacementInterstitial {
 public:
  virtual ~PlacementInterstitial() = default;
  virtual void registerWith(engine::SceneObject& owner) = 0;
  virtual void setCallbacks(PlacementInterstitialCallbacks callbacks) = 0;
  virtual void load() = 0;
  virtual void show() = 0;
  virtual void dispose() = 0;
};

class PlacementRewardedVideo {
 public:
  virtual ~PlacementRewardedVideo() = default;
  virtual void registerWith(engine::SceneObject& owner) = 0;
  virtual void setCallbacks(PlacementRewardedCallbacks callbacks) = 0;
  virtual void load() = 0;
  virtual void show() = 0;
  virtual void dispose() = 0;
};

class PlacementBannerView {
 public:
  virtual ~PlacementBannerView() = default;
  virtual void registerWith(engine::SceneObject& owner) = 0;
  virtual void setCallbacks(PlacementBannerCallbacks callbacks) = 0;
  virtual void load() = 0;
  // At the top or bottom edge, or (Custom) at a point in screen pixels from the top-left.
  virtual void show(PlacementBannerPosition position, float x = 0, float y = 0) = 0;
  virtual void dispose() = 0;
};

class PlacementNetwork {
 public:
  virtual ~PlacementNetwork() = default;
  virtual void initialize() = 0;
  virtual std::unique_ptr<PlacementInterstitial> createInterstitial(const std::string& placementId) = 0;
  virtual std::unique_ptr<PlacementRewardedVideo> createRewardedVideo(const std::string& placementId) = 0;
  // A banner `height` pixels high (the network's standard 50).
  virtual std::unique_ptr<PlacementBannerView> createBanner(const std::string& placementId, int height) = 0;
};

// ---- The video service: a default placement and named ones, loading by itself. ----

enum class ShowResult { Finished, Skipped, Failed };

class VideoService {
 public:
  virtual ~VideoService() = default;
  // Consent and other metadata, in a category ("gdpr"), before `initialize`.
  virtual void setMetaData(const std::string& category, const std::string& key, const std::string& value) = 0;
  virtual void initialize(const std::string& gameId, bool testMode) = 0;
  // Empty `placement`: the default placement.
  virtual bool isReady(const std::string& placement) const = 0;
  virtual void show(const std::string& placement, std::function<void(ShowResult)> onResult) = 0;
};

// The video service's placements the game uses.
inline constexpr const char* kDefaultPlacement = "";
inline constexpr const char* kRewardedVideoPlacement = "rewardedVideo";

// The three networks together, as the ad manager is given them. Null members: that network is
// absent (nothing ever ready), as in tests of screens that do not care about adverts.
struct AdNetworks {
  RequestNetwork* request = nullptr;
  PlacementNetwork* placement = nullptr;
  VideoService* video = nullptr;
};

}  // namespace ads
