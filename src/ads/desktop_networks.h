// The desktop's stand-ins for the three advertising networks. They open no network connection:
// adverts "load" after a short delay and are full-screen test adverts that the game draws in
// the survivors' screen-space layer, naming their network and kind, with a close button;
// rewarded videos count down, can be skipped, and reward on completion. While one covers the
// screen the game's frames stop (the runtime's overlay), as an advert's activity stops a
// phone's game. Callbacks are queued and delivered at a frame boundary. One advert at a time:
// a show asked for while another covers the screen is refused and logged.
//
// As real networks do, they hold full-screen adverts back to the publisher's cap
// (`settings::kFullScreenCap`, shared by the three): a capped show is refused and logged, and
// the advert stays loaded for a later moment. Play time is the run's real time outside adverts;
// a match starts each time the match scene loads. `Fill` fills every request, for tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_networks.h"
#include "ads/full_screen_cap.h"
#include "engine/core/math.h"
#include "engine/scene/frame_overlay.h"

namespace engine {
class Runtime;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace ads {

// How the desktop networks behave, for playing and testing by hand.
enum class DesktopBehaviour {
  Capped,  // every advert loads after a short delay; full-screen ones show as the cap allows
  Fill,    // every advert loads after a short delay and every show is let through
  NoFill,  // nothing ever loads (the network reports no fill)
  Fail,    // every load fails with an error
  Slow,    // adverts load, but only after several seconds
  Skip,    // adverts load; rewarded videos end early, as skipped, and pay nothing
};
// "capped", "fill", "no-fill", "fail", "slow", "skip"; false for anything else.
bool parseDesktopBehaviour(std::string_view text, DesktopBehaviour& out);

class DesktopAdNetworks final : public RequestNetwork,
                                public PlacementNetwork,
                                public VideoService,
                                public engine::FrameOverlay {
 public:
  static constexpr double kFillSeconds = 0.5;
  static constexpr double kSlowFillSeconds = 6.0;
  static constexpr double kRewardedSeconds = 5.0;  // a rewarded video's length
  static constexpr double kSkipAfterSeconds = 1.0;  // when Skip cuts a video short

  // Becomes `runtime`'s overlay until destroyed; destroy it before the runtime (the adverts it
  // handed out may outlive it: they then do nothing). `matchScene` names the scene whose loading
  // begins a match, which the publisher's cap counts from (the game's scene names live above this
  // layer, so the game passes it in); empty, no match ever begins.
  DesktopAdNetworks(engine::Runtime& runtime, DesktopBehaviour behaviour, std::string matchScene = {});
  ~DesktopAdNetworks() override;

  AdNetworks all() { return {this, this, this}; }
  DesktopBehaviour behaviour() const { return behaviour_; }
  // The publisher's cap as it stands (it decides only with `Capped`).
  const FullScreenCap& cap() const { return cap_; }

  // The advert on the screen, if any: its root object in the survivors' layer, and its texts.
  engine::SceneObject* shownAdvert() const { return shown_ ? shown_->root : nullptr; }
  std::string shownTitle() const { return shown_ ? shown_->title : std::string(); }
  bool requestBannerShown() const;

  // ---- RequestNetwork ----
  void initialize(const std::string& appId) override;
  std::unique_ptr<RequestBannerView> createBanner(const std::string& adUnitId, RequestBannerPosition position,
                                                  RequestAdEvents events) override;
  std::unique_ptr<RequestInterstitial> createInterstitial(const std::string& adUnitId,
                                                          RequestAdEvents events) override;
  RequestRewardedVideo& rewardedVideo() override;
  // ---- PlacementNetwork ----
  void initialize() override;
  std::unique_ptr<PlacementInterstitial> createInterstitial(const std::string& placementId) override;
  std::unique_ptr<PlacementRewardedVideo> createRewardedVideo(const std::string& placementId) override;
  std::unique_ptr<PlacementBannerView> createBanner(const std::string& placementId, int height) override;
  // ---- VideoService ----
  void setMetaData(const std::string& category, const std::string& key, const std::string& value) override;
  void initialize(const std::string& gameId, bool testMode) override;
  bool isReady(const std::string& placement) const override;
  void show(const std::string& placement, std::function<void(ShowResult)> onResult) override;
  // ---- FrameOverlay ----
  void frameBoundary(float realDelta) override;
  bool covering() const override { return shown_ != nullptr; }
  engine::SceneObject* coverRoot() const override { return shown_ ? shown_->root : nullptr; }
  void coveredFrame(float realDelta) override;

  // Used by the advert objects.
  using Alive = std::shared_ptr<bool>;
  // `fn` after `seconds` of real time, at a frame boundary, while `alive`.
  void post(const Alive& alive, double seconds, std::function<void()> fn);
  // A load: `loaded` or `failed` later, as the behaviour says.
  void scheduleLoad(const Alive& alive, std::function<void()> loaded, std::function<void(const std::string&)> failed);
  // Covers the screen with a test advert; `onEnd(finished)` when it goes. False (logged) while
  // another advert covers the screen.
  bool present(const std::string& network, const std::string& kind, bool rewarded, std::function<void(bool)> onEnd);
  // A banner strip in the survivors' layer; null for no banner. `at` is its place in the
  // layer's reference view (38.4 × 21.6): a banner at an edge or corner stays at the window's
  // edge or corner whatever its shape.
  engine::SceneObject* makeBanner(const std::string& network, engine::Vec2 at);
  void removeObject(engine::SceneObject* o);
  const Alive& alive() const { return alive_; }

 private:
  struct Pending {
    double remaining;
    Alive alive;
    std::function<void()> fn;
  };
  struct Shown {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* closeButton = nullptr;
    engine::SceneObject* skipButton = nullptr;
    engine::TextLabel* countdown = nullptr;
    std::string title;
    bool rewarded = false;
    double left = 0;  // seconds of video left
    std::function<void(bool)> onEnd;
  };
  void end(bool finished);
  engine::SceneObject& button(engine::SceneObject& parent, const std::string& name, const std::string& caption,
                              float x, float y, std::function<void()> onClick);

  engine::Runtime& runtime_;
  DesktopBehaviour behaviour_;
  std::string matchScene_;
  std::vector<Pending> pending_;
  std::unique_ptr<Shown> shown_;
  std::unique_ptr<RequestRewardedVideo> sharedRewarded_;
  bool videoInitialized_ = false;
  double videoReadyIn_ = -1;  // seconds until the video service's adverts are ready; <0 never
  bool videoReady_ = false;
  engine::SceneObject* requestBanner_ = nullptr;
  struct Strip {
    engine::SceneObject* object;
    engine::Vec2 at;
  };
  std::vector<Strip> banners_;
  void placeBanners();
  FullScreenCap cap_;
  int loadsSeen_ = 0;  // the scene manager's load count at the last frame boundary
  Alive alive_ = std::make_shared<bool>(true);
};

}  // namespace ads
