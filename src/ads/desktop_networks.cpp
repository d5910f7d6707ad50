/*
 * Stands in for three ad networks by turning their calls into timed callbacks and test adverts
 * drawn in the persistent scene. A load goes through scheduleLoad() into pending_, and
 * frameBoundary() later runs the callback that reports it. A full-screen show goes through
 * present(), which fills shown_; coveredFrame() or a button then leads to end(), whose onEnd posts
 * the closing callbacks back into the queue. Each ad object and the network itself hold an Alive
 * flag that queued callbacks are checked against, so clearing the flag cancels what is still
 * waiting.
 */
#include "ads/desktop_networks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"

namespace ads {

bool parseDesktopBehaviour(std::string_view text, DesktopBehaviour& out) {
  if (text == "capped") out = DesktopBehaviour::Capped;
  else if (text == "fill") out = DesktopBehaviour::Fill;
  else if (text == "no-fill") out = DesktopBehaviour::NoFill;
  else if (text == "fail") out = DesktopBehaviour::Fail;
  else if (text == "slow") out = DesktopBehaviour::Slow;
  else if (text == "skip") out = DesktopBehaviour::Skip;
  else return false;
  return true;
}

namespace {

using Alive = DesktopAdNetworks::Alive;
using engine::Color;
using engine::SceneObject;

constexpr Color kShade = Color::rgb(8, 10, 14, 240);
constexpr Color kPanel = Color::rgb(34, 52, 86);
constexpr Color kButton = Color::rgb(235, 190, 60);
constexpr Color kInk = Color::rgb(255, 255, 255);
constexpr Color kButtonInk = Color::rgb(40, 25, 5);
constexpr Color kBanner = Color::rgb(40, 44, 52, 235);
// A banner in the reference view (38.4 × 21.6 units): the size of a phone's 320 × 50 banner.
constexpr float kBannerWidth = 11.0f;
constexpr float kBannerHeight = 1.7f;
// Centre height that leaves a 0.1 gap to the view's top edge: 10.8 - 0.85 - 0.1 = 9.85. Negated,
// it serves for the bottom.
constexpr float kBannerTopY = 10.8f - kBannerHeight / 2 - 0.1f;
constexpr float kBannerCornerX = 19.2f - kBannerWidth / 2 - 0.1f;

SceneObject& child(engine::Scene& s, const std::string& name, SceneObject* parent, engine::Vec3 at) {
  SceneObject& o = s.createObject(name, parent);
  o.setLocalPosition(at);
  return o;
}
void paint(SceneObject& o, engine::Vec3 scale, Color color) {
  o.setLocalScale(scale);
  o.addComponent<engine::Renderer>().color = color;
}
engine::TextLabel& text(engine::Scene& s, SceneObject* parent, const std::string& name, engine::Vec3 at,
                        const std::string& line, float height, Color color) {
  SceneObject& o = child(s, name, parent, at);
  auto& l = o.addComponent<engine::TextLabel>();
  l.text = line;
  l.height = height;
  l.color = color;
  return l;
}

// The desktop banner of a network: "loaded" after the delay, then a strip in the layer.
class DesktopBanner final : public RequestBannerView, public PlacementBannerView {
 public:
  DesktopBanner(DesktopAdNetworks& n, std::string network, engine::Vec2 at) : n_(n), network_(std::move(network)), at_(at) {}
  // Only explicit destruction takes the strip away: a banner dropped while the runtime closes
  // must not touch the scene being torn down.
  ~DesktopBanner() override { *alive_ = false; }
  // Request network: shown once loaded.
  void load(const AdRequest&) override {
    // The strip is made before loaded fires, so a handler already finds the banner on screen. Both
    // callbacks capture this raw; alive_ keeps them from running after the destructor or destroy()
    // has cleared it.
    n_.scheduleLoad(
        alive_,
        [this] {
          showAt(at_);
          if (requestEvents.loaded) requestEvents.loaded();
        },
        [this](const std::string& m) {
          if (requestEvents.failedToLoad) requestEvents.failedToLoad(m);
        });
  }
  // Clearing alive_ cancels a load still in the queue, and nothing sets it again, so a destroyed
  // banner can't report a later load.
  void destroy() override {
    *alive_ = false;
    remove();
  }
  // Placement network: shown where the manager says, once loaded.
  void registerWith(engine::SceneObject&) override {}
  void setCallbacks(PlacementBannerCallbacks c) override { placement_ = std::move(c); }
  void load() override {
    n_.scheduleLoad(
        alive_, [this] { if (placement_.loaded) placement_.loaded(); },
        [this](const std::string& m) { if (placement_.failed) placement_.failed(m); });
  }
  void show(PlacementBannerPosition p, float x, float y) override {
    // Custom points are pixels from the top-left of the reference 1280 × 720 view.
    const float ppu = 720.0f / 21.6f;
    // One unit is 720 / 21.6 = 33.3 pixels, so a custom point (100, 100) is 3 units in and 3 down.
    // Half the banner's size turns its top-left corner into a centre: x = -19.2 + 5.5 + 3 = -10.7,
    // y = 10.8 - 0.85 - 3 = 6.95.
    showAt(p == PlacementBannerPosition::Top      ? engine::Vec2{0, kBannerTopY}
           : p == PlacementBannerPosition::Bottom ? engine::Vec2{0, -kBannerTopY}
                                                  : engine::Vec2{-19.2f + kBannerWidth / 2 + x / ppu, 10.8f - kBannerHeight / 2 - y / ppu});
  }
  void dispose() override { destroy(); }
  bool shown() const { return strip_ != nullptr; }

  RequestAdEvents requestEvents;

 private:
  void showAt(engine::Vec2 at) {
    // A repeated load or show replaces the strip; without this the old one would stay on screen
    // with no pointer to it.
    remove();
    strip_ = n_.makeBanner(network_, at);
  }
  void remove() {
    n_.removeObject(strip_);
    strip_ = nullptr;
  }
  DesktopAdNetworks& n_;
  std::string network_;
  engine::Vec2 at_;
  PlacementBannerCallbacks placement_;
  SceneObject* strip_ = nullptr;
  DesktopAdNetworks::Alive alive_ = std::make_shared<bool>(true);
};

class DesktopRequestInterstitial final : public RequestInterstitial {
 public:
  DesktopRequestInterstitial(DesktopAdNetworks& n, RequestAdEvents ev) : n_(n), ev_(std::move(ev)) {}
  ~DesktopRequestInterstitial() override { *alive_ = false; }
  void load(const AdRequest&) override {
    n_.scheduleLoad(
        alive_,
        [this] {
          loaded_ = true;
          if (ev_.loaded) ev_.loaded();
        },
        [this](const std::string& m) { if (ev_.failedToLoad) ev_.failedToLoad(m); });
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_) return;
    // The events outlive this object: the manager replaces it right after the show.
    auto ev = std::make_shared<RequestAdEvents>(ev_);
    // The network's flag, not this object's: with alive_, the destructor would cancel the opened
    // and closed callbacks still to come.
    auto alive = n_.alive();
    DesktopAdNetworks* n = &n_;
    if (!n_.present("Request network", "interstitial", false, [n, ev, alive](bool) {
          n->post(alive, 0, [ev] { if (ev->closed) ev->closed(); });
        }))
      return;
    loaded_ = false;
    // Posted rather than called, so show() returns to its caller before opened runs. The close
    // needs a later press, so its callback queues behind this one.
    n_.post(alive, 0, [ev] { if (ev->opened) ev->opened(); });
  }
  void destroy() override { *alive_ = false; }

 private:
  DesktopAdNetworks& n_;
  RequestAdEvents ev_;
  bool loaded_ = false;
  DesktopAdNetworks::Alive alive_ = std::make_shared<bool>(true);
};

class DesktopRequestRewarded final : public RequestRewardedVideo {
 public:
  explicit DesktopRequestRewarded(DesktopAdNetworks& n) : n_(n) {}
  void setEvents(RequestRewardedEvents events) override { ev_ = std::move(events); }
  void load(const AdRequest&, const std::string&) override {
    n_.scheduleLoad(
        alive_,
        [this] {
          loaded_ = true;
          if (ev_.loaded) ev_.loaded();
        },
        [this](const std::string& m) { if (ev_.failedToLoad) ev_.failedToLoad(m); });
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_) return;
    if (!n_.present("Request network", "rewarded video", true, [this](bool finished) {
          // The reward is posted before the close and the queue keeps its order, so a watched
          // video gives rewarded then closed; a skipped one gives closed alone.
          if (finished) n_.post(alive_, 0, [this] { if (ev_.rewarded) ev_.rewarded({"coins", 10}); });
          n_.post(alive_, 0, [this] { if (ev_.closed) ev_.closed(); });
        }))
      return;
    loaded_ = false;
    n_.post(alive_, 0, [this] {
      if (ev_.opened) ev_.opened();
      if (ev_.started) ev_.started();
    });
  }

 private:
  DesktopAdNetworks& n_;
  RequestRewardedEvents ev_;
  bool loaded_ = false;
  DesktopAdNetworks::Alive alive_ = std::make_shared<bool>(true);
};

class DesktopPlacementInterstitial final : public PlacementInterstitial {
 public:
  explicit DesktopPlacementInterstitial(DesktopAdNetworks& n) : n_(n) {}
  ~DesktopPlacementInterstitial() override { *alive_ = false; }
  void registerWith(engine::SceneObject&) override {}
  void setCallbacks(PlacementInterstitialCallbacks c) override { cb_ = std::move(c); }
  void load() override {
    n_.scheduleLoad(alive_, [this] { if (cb_.loaded) cb_.loaded(); },
                    [this](const std::string& m) { if (cb_.failed) cb_.failed(m); });
  }
  void show() override {
    // The close may come after the manager has let this object go.
    auto cb = std::make_shared<PlacementInterstitialCallbacks>(cb_);
    DesktopAdNetworks* n = &n_;
    Alive alive = alive_;
    if (!n_.present("Placement network", "interstitial", false, [n, cb, alive](bool) {
          n->post(alive, 0, [cb] { if (cb->closed) cb->closed(); });
        }))
      return;
    n_.post(alive_, 0, [this] { if (cb_.impression) cb_.impression(); });
  }
  void dispose() override { *alive_ = false; }

 private:
  DesktopAdNetworks& n_;
  PlacementInterstitialCallbacks cb_;
  DesktopAdNetworks::Alive alive_ = std::make_shared<bool>(true);
};

class DesktopPlacementRewarded final : public PlacementRewardedVideo {
 public:
  explicit DesktopPlacementRewarded(DesktopAdNetworks& n) : n_(n) {}
  ~DesktopPlacementRewarded() override { *alive_ = false; }
  void registerWith(engine::SceneObject&) override {}
  void setCallbacks(PlacementRewardedCallbacks c) override { cb_ = std::move(c); }
  void load() override {
    n_.scheduleLoad(alive_, [this] { if (cb_.loaded) cb_.loaded(); },
                    [this](const std::string& m) { if (cb_.failed) cb_.failed(m); });
  }
  void show() override {
    auto cb = std::make_shared<PlacementRewardedCallbacks>(cb_);
    DesktopAdNetworks* n = &n_;
    Alive alive = alive_;
    if (!n_.present("Placement network", "rewarded video", true, [n, cb, alive](bool finished) {
          // The verdict and the close share one callback, so no other queued callback runs between
          // them: serverValidated for a watched video, serverNotValidated for one cut short, then
          // closed. Handlers left unset are passed over.
          n->post(alive, 0, [cb, finished] {
            if (finished && cb->serverValidated) cb->serverValidated();
            if (!finished && cb->serverNotValidated) cb->serverNotValidated();
            if (cb->closed) cb->closed();
          });
        }))
      return;
    n_.post(alive_, 0, [this] { if (cb_.impression) cb_.impression(); });
  }
  void dispose() override { *alive_ = false; }

 private:
  DesktopAdNetworks& n_;
  PlacementRewardedCallbacks cb_;
  DesktopAdNetworks::Alive alive_ = std::make_shared<bool>(true);
};

}  // namespace

DesktopAdNetworks::DesktopAdNetworks(engine::Runtime& runtime, DesktopBehaviour behaviour, std::string matchScene)
    : runtime_(runtime), behaviour_(behaviour), matchScene_(std::move(matchScene)) {
  runtime_.setOverlay(this);
}

DesktopAdNetworks::~DesktopAdNetworks() {
  *alive_ = false;
  if (runtime_.overlay() == this) runtime_.setOverlay(nullptr);
}

// Finds the strip by the name makeBanner() builds from the network's text, so the two strings must
// change together. A strip that exists but is hidden doesn't count.
bool DesktopAdNetworks::requestBannerShown() const {
  for (const SceneObject* o : runtime_.scenes().persistentScene().objects())
    if (o->name() == "TestBanner-Request network" && o->activeInHierarchy()) return true;
  return false;
}

void DesktopAdNetworks::post(const Alive& alive, double seconds, std::function<void()> fn) {
  pending_.push_back({seconds, alive, std::move(fn)});
}

// Capped and Skip load just as Fill does; they differ only later, in present() and coveredFrame().
// One of the two callbacks is queued, the other is dropped.
void DesktopAdNetworks::scheduleLoad(const Alive& alive, std::function<void()> loaded,
                                     std::function<void(const std::string&)> failed) {
  switch (behaviour_) {
    case DesktopBehaviour::Capped:
    case DesktopBehaviour::Fill:
    case DesktopBehaviour::Skip:
      post(alive, kFillSeconds, std::move(loaded));
      break;
    case DesktopBehaviour::Slow:
      post(alive, kSlowFillSeconds, std::move(loaded));
      break;
    case DesktopBehaviour::NoFill:
      post(alive, kFillSeconds, [failed] { failed("No fill"); });
      break;
    case DesktopBehaviour::Fail:
      post(alive, kFillSeconds, [failed] { failed("Network error (desktop test networks set to fail)"); });
      break;
  }
}

// The order matters: play time advances before the match check, so a new match starts at the
// updated time, and callbacks run last, when banners, match state and timers are settled.
void DesktopAdNetworks::frameBoundary(float realDelta) {
  // Play goes on only outside adverts; a match starts when its scene has just loaded.
  if (!shown_) cap_.pass(realDelta);
  placeBanners();
  const int loads = runtime_.scenes().loadCount();
  // Comparing counts rather than scene names catches a reload of the same scene, which starts a
  // new match. Several loads between two boundaries count as one.
  if (loads != loadsSeen_) {
    loadsSeen_ = loads;
    if (!matchScene_.empty() && runtime_.scenes().activeSceneName() == matchScene_) cap_.matchStarted();
  }
  for (Pending& p : pending_) p.remaining -= realDelta;
  // The starting value of -1 fails this test, so a service that was given no wait never becomes
  // ready. Once ready, the count stops until show() sets a new one.
  if (videoReadyIn_ >= 0 && !videoReady_) {
    videoReadyIn_ -= realDelta;
    if (videoReadyIn_ <= 0) videoReady_ = true;
  }
  // Callbacks due now, in the order they were posted; those they post wait for the next boundary.
  std::vector<Pending> due;
  // Keeps waiting entries in front and moves due ones behind, both in posting order. Due entries
  // leave pending_ before any callback runs, because a callback may post and grow the vector under
  // the loop.
  auto split = std::stable_partition(pending_.begin(), pending_.end(), [](const Pending& p) { return p.remaining > 0; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
  pending_.erase(split, pending_.end());
  // The flag is read just before each call, so one callback can cancel later ones in the same
  // batch by clearing their owner's flag.
  for (Pending& p : due)
    if (*p.alive && p.fn) p.fn();
}

// Runs a rewarded video's clock; other adverts and finished videos leave at once. A frame that
// brings left to 3.2 shows 4, since the count is rounded up and so never reads 0.
void DesktopAdNetworks::coveredFrame(float realDelta) {
  if (!shown_ || !shown_->rewarded || shown_->left <= 0) return;
  shown_->left -= realDelta;
  // Cuts in once left is at or below 5 - 1 = 4, one second into the video. Tested before
  // completion, so even one long frame past the end still counts as skipped.
  if (behaviour_ == DesktopBehaviour::Skip && shown_->left <= kRewardedSeconds - kSkipAfterSeconds) {
    engine::log::info("Test advert: the video was cut short (skip)");
    end(false);
    return;
  }
  if (shown_->left > 0) {
    shown_->countdown->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(shown_->left))) + " s";
    return;
  }
  shown_->countdown->text = "Reward earned";
  shown_->skipButton->setActive(false);
  shown_->closeButton->setActive(true);
}

SceneObject& DesktopAdNetworks::button(SceneObject& parent, const std::string& name, const std::string& caption,
                                       float x, float y, std::function<void()> onClick) {
  engine::Scene& s = runtime_.scenes().persistentScene();
  SceneObject& b = child(s, name, &parent, {x, y, -1});
  paint(b, {5.0f, 1.6f, 1}, kButton);
  b.addComponent<engine::Button>().onClick = std::move(onClick);
  // The caption hangs on a holder that undoes the button's scale: 5.0 × 1/5.0 = 1 and 1.6 × 1/1.6
  // = 1. Placed directly under the button, the letters would be stretched.
  SceneObject& holder = child(s, name + "-Caption", &b, {0, 0, -0.5f});
  holder.setLocalScale({1 / 5.0f, 1 / 1.6f, 1});
  text(s, &holder, name + "-Text", {0, 0, 0}, caption, 0.8f, kButtonInk);
  return b;
}

// On false nothing was built and onEnd will never be called, so callers leave their own loaded
// state as it was. On true, onEnd runs at most once, from end().
bool DesktopAdNetworks::present(const std::string& network, const std::string& kind, bool rewarded,
                                std::function<void(bool)> onEnd) {
  const std::string title = network + " · " + kind;
  if (shown_) {
    engine::log::info("Test advert refused: another advert covers the screen (" + title + ")");
    return false;
  }
  // Comes after the cover test because take() counts a show as soon as it agrees; a request
  // refused for a covered screen must not use up the cap. Rewarded videos never ask, nor does any
  // behaviour but Capped.
  if (!rewarded && behaviour_ == DesktopBehaviour::Capped && !cap_.take()) {
    engine::log::info("Test advert held back by the publisher's cap (" + title + ")");
    return false;
  }
  engine::Scene& s = runtime_.scenes().persistentScene();
  shown_ = std::make_unique<Shown>();
  shown_->title = title;
  shown_->rewarded = rewarded;
  shown_->left = rewarded ? kRewardedSeconds : 0;
  shown_->onEnd = std::move(onEnd);
  SceneObject& root = s.createObject("TestAdvert");
  // In front of everything in the layer, the popups and prompts too.
  root.setLocalPosition({0, 0, -80});
  shown_->root = &root;
  // A shade over any window shape; its button takes every press the advert's own do not.
  SceneObject& shade = child(s, "TestAdvert-Shade", &root, {0, 0, 1});
  paint(shade, {140, 40, 1}, kShade);
  shade.addComponent<engine::Button>();
  SceneObject& panel = child(s, "TestAdvert-Panel", &root, {0, 0.5f, 0});
  paint(panel, {24, 13, 1}, kPanel);
  text(s, &root, "TestAdvert-Heading", {0, 4.6f, -1}, "TEST ADVERT", 1.6f, kButton);
  text(s, &root, "TestAdvert-Title", {0, 2.4f, -1}, title, 1.1f, kInk);
  text(s, &root, "TestAdvert-Note", {0, 0.9f, -1}, "Shown by the desktop test networks; nothing was downloaded.", 0.6f,
       kInk);
  shown_->countdown = &text(s, &root, "TestAdvert-Countdown", {0, -0.8f, -1},
                            rewarded ? "Reward in " + std::to_string(static_cast<int>(kRewardedSeconds)) + " s" : "",
                            0.9f, kInk);
  // The test is made at press time, not now, when a video still has all its seconds left. A plain
  // advert always ends as finished.
  shown_->closeButton = &button(root, "TestAdvert-Close", "CLOSE", 0, -3.4f, [this] { end(!shown_->rewarded || shown_->left <= 0); });
  if (rewarded) {
    shown_->closeButton->setActive(false);
    shown_->skipButton = &button(root, "TestAdvert-Skip", "SKIP", 0, -3.4f, [this] { end(false); });
  }
  engine::log::info("Test advert shown: " + title);
  return true;
}

void DesktopAdNetworks::end(bool finished) {
  if (!shown_) return;
  // shown_ is emptied first, so covering() is already false when onEnd runs and a new advert could
  // be presented from it. The moved record keeps the title, root and callback usable until the
  // end.
  std::unique_ptr<Shown> was = std::move(shown_);
  engine::log::info("Test advert closed: " + was->title + (was->rewarded ? (finished ? " (watched)" : " (skipped)") : ""));
  removeObject(was->root);
  if (was->onEnd) was->onEnd(finished);
}

SceneObject* DesktopAdNetworks::makeBanner(const std::string& network, engine::Vec2 at) {
  engine::Scene& s = runtime_.scenes().persistentScene();
  SceneObject& strip = s.createObject("TestBanner-" + network);
  strip.setLocalPosition({at.x, at.y, -40});
  SceneObject& back = child(s, "TestBanner-Back", &strip, {0, 0, 0});
  paint(back, {kBannerWidth, kBannerHeight, 1}, kBanner);
  // A press on the banner is the banner's, never the screen's below it.
  back.addComponent<engine::Button>();
  text(s, &strip, "TestBanner-Text", {0, 0, -1}, "Test banner · " + network, 0.6f, kInk);
  // Stores the reference place, not the shifted one, so placeBanners() works from the same start
  // each time and the shifts don't add up. The call right after puts the strip in place without
  // waiting for a boundary.
  banners_.push_back({&strip, at});
  placeBanners();
  return &strip;
}

void DesktopAdNetworks::placeBanners() {
  if (banners_.empty()) return;
  const engine::Camera& layer = runtime_.screenLayerCamera();
  // How far the window reaches past the reference view; never below zero, so a narrower one leaves
  // strips at their reference place.
  const float extraX = std::max(0.0f, layer.visibleHalfWidth() - 19.2f);
  const float extraY = std::max(0.0f, layer.visibleHalfHeight() - 10.8f);
  auto side = [](float v) { return v > 0.01f ? 1.0f : v < -0.01f ? -1.0f : 0.0f; };
  for (const Strip& b : banners_) {
    const engine::Vec3 now = b.object->localPosition();
    // With a half-width of 24, extraX is 4.8 and a right corner banner moves from 13.6 to 18.4,
    // still 0.1 from the edge.
    const engine::Vec3 at{b.at.x + side(b.at.x) * extraX, b.at.y + side(b.at.y) * extraY, now.z};
    if (now.x != at.x || now.y != at.y) b.object->setLocalPosition(at);
  }
}

void DesktopAdNetworks::removeObject(SceneObject* o) {
  // The list is cleaned before the early return, so a strip already destroyed elsewhere still
  // leaves banners_.
  std::erase_if(banners_, [o](const Strip& b) { return b.object == o; });
  if (!o || o->isDestroyed() || !*alive_) return;
  o->setActive(false);
  o->scene().destroy(*o);
}

// ---- Request network ----

void DesktopAdNetworks::initialize(const std::string& appId) {
  engine::log::info("Desktop request network initialised (" + appId + "); no connection is made");
}

std::unique_ptr<RequestBannerView> DesktopAdNetworks::createBanner(const std::string&, RequestBannerPosition position,
                                                                   RequestAdEvents events) {
  using P = RequestBannerPosition;
  const bool top = position == P::Top || position == P::TopLeft || position == P::TopRight;
  const bool left = position == P::TopLeft || position == P::BottomLeft;
  const bool right = position == P::TopRight || position == P::BottomRight;
  // A position that is neither Center nor a top one falls to the bottom. TopLeft gives (-13.6,
  // 9.85), Bottom gives (0, -9.85).
  const engine::Vec2 at{left ? -kBannerCornerX : right ? kBannerCornerX : 0.0f,
                        position == P::Center ? 0.0f : top ? kBannerTopY : -kBannerTopY};
  auto b = std::make_unique<DesktopBanner>(*this, "Request network", at);
  b->requestEvents = std::move(events);
  return b;
}

std::unique_ptr<RequestInterstitial> DesktopAdNetworks::createInterstitial(const std::string&, RequestAdEvents events) {
  return std::make_unique<DesktopRequestInterstitial>(*this, std::move(events));
}

RequestRewardedVideo& DesktopAdNetworks::rewardedVideo() {
  // Made on first use and kept for the network's lifetime, so its handlers and loaded state carry
  // over between calls.
  if (!sharedRewarded_) sharedRewarded_ = std::make_unique<DesktopRequestRewarded>(*this);
  return *sharedRewarded_;
}

// ---- Placement network ----

void DesktopAdNetworks::initialize() { engine::log::info("Desktop placement network initialised"); }

std::unique_ptr<PlacementInterstitial> DesktopAdNetworks::createInterstitial(const std::string&) {
  return std::make_unique<DesktopPlacementInterstitial>(*this);
}

std::unique_ptr<PlacementRewardedVideo> DesktopAdNetworks::createRewardedVideo(const std::string&) {
  return std::make_unique<DesktopPlacementRewarded>(*this);
}

std::unique_ptr<PlacementBannerView> DesktopAdNetworks::createBanner(const std::string&, int) {
  return std::make_unique<DesktopBanner>(*this, "Placement network", engine::Vec2{0, -kBannerTopY});
}

// ---- Video service ----

void DesktopAdNetworks::setMetaData(const std::string& category, const std::string& key, const std::string& value) {
  engine::log::info("Desktop video service metadata " + category + "." + key + " = " + value);
}

void DesktopAdNetworks::initialize(const std::string&, bool) {
  videoInitialized_ = true;
  // NoFill and Fail set no wait, so videoReadyIn_ stays at -1 and isReady() stays false.
  if (behaviour_ == DesktopBehaviour::Capped || behaviour_ == DesktopBehaviour::Fill ||
      behaviour_ == DesktopBehaviour::Skip)
    videoReadyIn_ = kFillSeconds;
  if (behaviour_ == DesktopBehaviour::Slow) videoReadyIn_ = kSlowFillSeconds;
}

bool DesktopAdNetworks::isReady(const std::string&) const { return videoInitialized_ && videoReady_; }

// A call before the service is ready, or one that present() refuses, ends without calling onResult
// and leaves readiness as it was.
void DesktopAdNetworks::show(const std::string& placement, std::function<void(ShowResult)> onResult) {
  if (!isReady(placement)) return;
  // A named placement counts as rewarded and so skips the cap; an empty name gives a plain video
  // that the cap may hold back and that ends as Finished.
  const bool rewarded = !placement.empty();
  Alive alive = alive_;
  if (!present("Video service", rewarded ? "rewarded video" : "video", rewarded, [this, alive, onResult](bool finished) {
        if (onResult)
          post(alive, 0, [onResult, finished] { onResult(finished ? ShowResult::Finished : ShowResult::Skipped); });
      }))
    return;
  // The service loads its next advert by itself.
  videoReady_ = false;
  videoReadyIn_ = behaviour_ == DesktopBehaviour::Slow ? kSlowFillSeconds : kFillSeconds;
}

}  // namespace ads
