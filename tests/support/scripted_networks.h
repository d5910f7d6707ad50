// Scripted advertising networks for tests: each kind of advert fills, does not fill, fails to
// load or (rewarded videos) is skipped, as the test says. Every call is written to `journal`
// ("request.interstitial.load npa=1", "video.show rewardedVideo", ...); callbacks wait in a
// queue until `deliver()`, as a real network's arrive at a later frame boundary.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_networks.h"

namespace adstest {

// One object plays all three advertising services and creates adverts that point back to it. A
// load reads its Script at that moment and puts the answer in a shared queue; showing a
// full-screen advert stores in closeShown_ what its closing will queue. The usual path in a test
// is load, deliver(), show, closeShown(), which also delivers. An advert shares an `alive` flag
// with its queued callbacks, and destroy() or dispose() clears it so that those still waiting do
// nothing. Adverts hold a plain pointer to this object, so it must outlive them.
enum class Script { Fill, NoFill, Fail, Skip };

class ScriptedNetworks final : public ads::RequestNetwork, public ads::PlacementNetwork, public ads::VideoService {
 public:
  // What each kind of advert does on its next loads (and, for rewarded videos, on show).
  Script requestBanner = Script::Fill;
  Script requestInterstitial = Script::Fill;
  Script requestRewarded = Script::Fill;
  Script placementBanner = Script::Fill;
  Script placementInterstitial = Script::Fill;
  Script placementRewarded = Script::Fill;
  // The video service picks between these two by placement name: an empty name uses videoDefault,
  // any other uses videoRewarded.
  Script videoDefault = Script::Fill;
  Script videoRewarded = Script::Fill;

  std::vector<std::string> journal;
  std::vector<ads::AdRequest> requests;  // every request the request network was given

  // All three entries point to this same object, so one journal keeps the order of calls across
  // the networks.
  ads::AdNetworks all() { return {this, this, this}; }

  // Delivers the callbacks due (and those they cause), as the frame boundary does.
  void deliver() {
    // The queue is tested again after each callback, so those added meanwhile run in the same
    // call. A failure handler that reloads at once under Fail would therefore keep this loop going
    // without end.
    while (!queue_.empty()) {
      auto fn = std::move(queue_.front());
      // Removed before it runs, so a callback that itself calls deliver() cannot run a second
      // time.
      queue_.pop_front();
      fn();
    }
  }
  // Counts whole entries only: after "request.banner.load npa=1", count("request.banner.load") is
  // 0, while starting() with that text finds it.
  int count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : journal) n += e == entry;
    return n;
  }
  // Entries that start with `prefix`, in order.
  std::vector<std::string> starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : journal)
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
  // The advert on the screen is closed by the player (interstitials and rewarded videos).
  void closeShown() {
    auto fn = std::move(closeShown_);
    // Cleared before the step runs, so closing twice reports one close; with nothing shown, this
    // only delivers what is waiting.
    closeShown_ = {};
    if (fn) fn();
    deliver();
  }

  // ---- Request network ----
  void initialize(const std::string& appId) override { journal.push_back("request.initialize " + appId); }

  struct Banner final : ads::RequestBannerView {
    ScriptedNetworks* n;
    ads::RequestAdEvents ev;
    // Shared rather than a plain bool, because a queued callback may look at it after the banner
    // itself is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    void load(const ads::AdRequest& r) override {
      n->note("request.banner.load", r);
      // The script and both handlers are copied here, so changing requestBanner after the load
      // does not alter the answer already queued.
      n->later(alive, n->requestBanner, ev.loaded, ev.failedToLoad);
    }
    void destroy() override {
      *alive = false;
      n->journal.push_back("request.banner.destroy");
    }
  };
  std::unique_ptr<ads::RequestBannerView> createBanner(const std::string&, ads::RequestBannerPosition,
                                                       ads::RequestAdEvents events) override {
    journal.push_back("request.banner.create");
    auto b = std::make_unique<Banner>();
    b->n = this;
    b->ev = std::move(events);
    return b;
  }

  struct Interstitial final : ads::RequestInterstitial {
    ScriptedNetworks* n;
    ads::RequestAdEvents ev;
    bool loaded = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    void load(const ads::AdRequest& r) override {
      n->note("request.interstitial.load", r);
      // The flag is set inside the queued callback, so isLoaded() stays false until deliver(), and
      // is already true when the `loaded` handler runs.
      n->later(alive, n->requestInterstitial, [this] { loaded = true; if (ev.loaded) ev.loaded(); }, ev.failedToLoad);
    }
    bool isLoaded() const override { return loaded; }
    void show() override {
      n->journal.push_back("request.interstitial.show");
      // One load serves one show; isLoaded() is false again until another load is delivered.
      loaded = false;
      auto a = alive;
      auto opened = ev.opened, closed = ev.closed;
      n->post(a, opened);
      // Captures copies, not `this`, so closing still works after the interstitial is deleted; if
      // destroy() came first, the cleared flag drops the callback.
      n->closeShown_ = [n = n, a, closed] { n->post(a, closed); };
    }
    void destroy() override {
      *alive = false;
      n->journal.push_back("request.interstitial.destroy");
    }
  };
  std::unique_ptr<ads::RequestInterstitial> createInterstitial(const std::string&, ads::RequestAdEvents events) override {
    journal.push_back("request.interstitial.create");
    auto i = std::make_unique<Interstitial>();
    i->n = this;
    i->ev = std::move(events);
    return i;
  }

  struct Rewarded final : ads::RequestRewardedVideo {
    ScriptedNetworks* n;
    ads::RequestRewardedEvents ev;
    bool loaded = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    void setEvents(ads::RequestRewardedEvents events) override { ev = std::move(events); }
    void load(const ads::AdRequest& r, const std::string&) override {
      n->note("request.rewarded.load", r);
      // Skip concerns only the showing, so the load is answered as a fill.
      n->later(alive, n->requestRewarded == Script::Skip ? Script::Fill : n->requestRewarded,
               [this] { loaded = true; if (ev.loaded) ev.loaded(); }, ev.failedToLoad);
    }
    bool isLoaded() const override { return loaded; }
    void show() override {
      n->journal.push_back("request.rewarded.show");
      loaded = false;
      // Read at show time: a video loaded under Fill and then switched to Skip before show() earns
      // nothing.
      const bool earns = n->requestRewarded != Script::Skip;
      n->post(alive, ev.opened);
      n->post(alive, ev.started);
      auto a = alive;
      n->closeShown_ = [this, a, earns] {
        // The reward is queued ahead of the close, so the game hears `rewarded` before `closed`.
        if (earns && ev.rewarded) n->post(a, [this] { ev.rewarded({"coins", 10}); });
        n->post(a, ev.closed);
      };
    }
  };
  // One video serves every caller and keeps its events and loaded state between uses; it has no
  // destroy(), so its `alive` flag stays true.
  Rewarded shared_{};
  ads::RequestRewardedVideo& rewardedVideo() override {
    shared_.n = this;
    return shared_;
  }

  // ---- Placement network ----
  void initialize() override { journal.push_back("placement.initialize"); }

  struct PInterstitial final : ads::PlacementInterstitial {
    ScriptedNetworks* n;
    ads::PlacementInterstitialCallbacks cb;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    void registerWith(engine::SceneObject&) override { n->journal.push_back("placement.interstitial.register"); }
    void setCallbacks(ads::PlacementInterstitialCallbacks c) override { cb = std::move(c); }
    void load() override {
      n->journal.push_back("placement.interstitial.load");
      // The handlers are copied at load, so setCallbacks() must come first; handlers set later
      // miss this answer.
      n->later(alive, n->placementInterstitial, cb.loaded, cb.failed);
    }
    void show() override {
      n->journal.push_back("placement.interstitial.show");
      n->post(alive, cb.impression);
      auto a = alive;
      // There is a single closing step for all networks, so showing another full-screen advert
      // replaces this one.
      n->closeShown_ = [this, a] {
        n->post(a, cb.closed);
        n->post(a, cb.activityDestroyed);
      };
    }
    void dispose() override {
      n->journal.push_back("placement.interstitial.dispose");
      *alive = false;
    }
  };
  std::unique_ptr<ads::PlacementInterstitial> createInterstitial(const std::string&) override {
    journal.push_back("placement.interstitial.create");
    auto i = std::make_unique<PInterstitial>();
    i->n = this;
    return i;
  }

  struct PRewarded final : ads::PlacementRewardedVideo {
    ScriptedNetworks* n;
    ads::PlacementRewardedCallbacks cb;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    void registerWith(engine::SceneObject&) override { n->journal.push_back("placement.rewarded.register"); }
    void setCallbacks(ads::PlacementRewardedCallbacks c) override { cb = std::move(c); }
    void load() override {
      n->journal.push_back("placement.rewarded.load");
      n->later(alive, n->placementRewarded == Script::Skip ? Script::Fill : n->placementRewarded, cb.loaded, cb.failed);
    }
    void show() override {
      n->journal.push_back("placement.rewarded.show");
      auto a = alive;
      n->closeShown_ = [this, a] {
        n->post(a, cb.closed);
        n->post(a, cb.activityDestroyed);
      };
    }
    void dispose() override {
      n->journal.push_back("placement.rewarded.dispose");
      *alive = false;
    }
  };
  std::unique_ptr<ads::PlacementRewardedVideo> createRewardedVideo(const std::string&) override {
    journal.push_back("placement.rewarded.create");
    auto r = std::make_unique<PRewarded>();
    r->n = this;
    return r;
  }

  struct PBanner final : ads::PlacementBannerView {
    ScriptedNetworks* n;
    ads::PlacementBannerCallbacks cb;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    void registerWith(engine::SceneObject&) override {}
    void setCallbacks(ads::PlacementBannerCallbacks c) override { cb = std::move(c); }
    void load() override {
      n->journal.push_back("placement.banner.load");
      n->later(alive, n->placementBanner, cb.loaded, cb.failed);
    }
    void show(ads::PlacementBannerPosition p, float, float) override {
      // The position is written as its enum number, so reordering that enum changes the journal
      // text.
      n->journal.push_back("placement.banner.show " + std::to_string(static_cast<int>(p)));
    }
    void dispose() override {
      n->journal.push_back("placement.banner.dispose");
      *alive = false;
    }
  };
  std::unique_ptr<ads::PlacementBannerView> createBanner(const std::string&, int) override {
    journal.push_back("placement.banner.create");
    auto b = std::make_unique<PBanner>();
    b->n = this;
    return b;
  }

  // ---- Video service ----
  void setMetaData(const std::string& category, const std::string& key, const std::string& value) override {
    journal.push_back("video.metadata " + category + " " + key + "=" + value);
  }
  void initialize(const std::string&, bool) override { journal.push_back("video.initialize"); }
  bool isReady(const std::string& placement) const override {
    // Skip counts as ready because the video does start; NoFill and Fail make it not ready.
    const Script s = placement.empty() ? videoDefault : videoRewarded;
    return s == Script::Fill || s == Script::Skip;
  }
  void show(const std::string& placement, std::function<void(ads::ShowResult)> onResult) override {
    journal.push_back("video.show " + (placement.empty() ? std::string("default") : placement));
    const Script s = placement.empty() ? videoDefault : videoRewarded;
    const ads::ShowResult r = s == Script::Skip ? ads::ShowResult::Skipped : ads::ShowResult::Finished;
    // Nothing clears this flag; it is here only because post() needs one, so the result is
    // delivered whenever the video is closed.
    auto a = std::make_shared<bool>(true);
    closeShown_ = [this, a, onResult, r] {
      if (onResult) post(a, [onResult, r] { onResult(r); });
    };
  }

 private:
  void note(const std::string& what, const ads::AdRequest& r) {
    requests.push_back(r);
    // Only the "npa" extra reaches the journal: with the value "1" the entry ends in " npa=1",
    // without the extra nothing is added. The full request is kept in `requests`.
    auto it = r.extras.find("npa");
    journal.push_back(what + (it != r.extras.end() ? " npa=" + it->second : std::string()));
  }
  void post(std::shared_ptr<bool> alive, std::function<void()> fn) {
    // An unset handler is dropped here, since calling an empty std::function throws.
    if (!fn) return;
    // `alive` is tested when the callback runs, not when it is queued, so an advert destroyed in
    // between stays silent.
    queue_.push_back([alive, fn] {
      if (*alive) fn();
    });
  }
  // A load's answer: loaded, or failed (a network without an advert says so as a failure).
  void later(std::shared_ptr<bool> alive, Script s, std::function<void()> loaded,
             std::function<void(const std::string&)> failed) {
    if (s == Script::Fill || s == Script::Skip) {
      post(alive, std::move(loaded));
    } else if (failed) {
      // Fail and NoFill take the same path and differ only in this message.
      const std::string message = s == Script::Fail ? "scripted failure" : "No fill";
      post(alive, [failed, message] { failed(message); });
    }
  }

  std::deque<std::function<void()>> queue_;
  std::function<void()> closeShown_;
};

}  // namespace adstest
