// The ad manager over scripted networks: each placement's order of networks, the reloads after a
// show, banners, rewards and their popups, and the log lines.
#include <functional>

#include "ads/ads_fixture.h"

namespace adstest {
namespace {

enum class Net { Request, Video, Placement };

struct OrderCase {
  const char* name;
  std::function<void(AdsManager&)> call;
  Net order[3];
};

const OrderCase kOrders[] = {
    {"onClickPlay", [](AdsManager& m) { m.onClickPlay(); }, {Net::Request, Net::Video, Net::Placement}},
    {"onClickRestart", [](AdsManager& m) { m.onClickRestart(); }, {Net::Request, Net::Placement, Net::Video}},
    {"onClickHome", [](AdsManager& m) { m.onClickHome(); }, {Net::Request, Net::Placement, Net::Video}},
    {"LoadingGame", [](AdsManager& m) { m.LoadingGame(); }, {Net::Request, Net::Placement, Net::Video}},
    {"onClickNext", [](AdsManager& m) { m.onClickNext(); }, {Net::Placement, Net::Request, Net::Video}},
    {"Exit", [](AdsManager& m) { m.Exit(); }, {Net::Placement, Net::Request, Net::Video}},
    {"Pause", [](AdsManager& m) { m.Pause(); }, {Net::Placement, Net::Request, Net::Video}},
    {"GameComplete", [](AdsManager& m) { m.GameComplete(); }, {Net::Placement, Net::Request, Net::Video}},
    {"GameOver", [](AdsManager& m) { m.GameOver(); }, {Net::Video, Net::Request, Net::Placement}},
    {"showVideoFirst", [](AdsManager& m) { m.showVideoFirst(); }, {Net::Video, Net::Request, Net::Placement}},
    {"showPlacementFirst", [](AdsManager& m) { m.showPlacementFirst(); }, {Net::Placement, Net::Request, Net::Video}},
    {"showRequestFirst", [](AdsManager& m) { m.showRequestFirst(); }, {Net::Request, Net::Placement, Net::Video}},
};

const char* showOf(Net n) {
  switch (n) {
    case Net::Request: return "request.interstitial.show";
    case Net::Video: return "video.show default";
    case Net::Placement: return "placement.interstitial.show";
  }
  return "";
}

class AdsManagerTest : public AdsFixture {
 protected:
  void ready(Net n, bool filled) {
    const Script s = filled ? Script::Fill : Script::NoFill;
    if (n == Net::Request) nets.requestInterstitial = s;
    if (n == Net::Video) nets.videoDefault = s;
    if (n == Net::Placement) nets.placementInterstitial = s;
  }
  int shows() {
    return nets.count(showOf(Net::Request)) + nets.count(showOf(Net::Video)) + nets.count(showOf(Net::Placement));
  }
};

// With only the networks from position k of an operation's order filled, the one at k shows;
// with none, nothing does. Each case starts a fresh run.
TEST_F(AdsManagerTest, EveryPlacementShowsTheFirstReadyNetworkOfItsOwnOrder) {
  for (const OrderCase& c : kOrders) {
    for (int k = 0; k <= 3; ++k) {
      SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(k));
      ScriptedNetworks fresh;
      AdsManager::installedNetworks = fresh.all();
      for (int j = 0; j < 3; ++j) {
        const Script s = j >= k ? Script::Fill : Script::NoFill;
        if (c.order[j] == Net::Request) fresh.requestInterstitial = s;
        if (c.order[j] == Net::Video) fresh.videoDefault = s;
        if (c.order[j] == Net::Placement) fresh.placementInterstitial = s;
      }
      engine::Runtime rt;
      engine::HeadlessRunner run{rt};
      rt.prefs().setInt("isConsentYes", 1);
      rt.scenes().persistentScene().createObject("Ads").addComponent<AdsManager>();
      fresh.deliver();
      c.call(*AdsManager::instance);
      const int total = fresh.count("request.interstitial.show") + fresh.count("video.show default") +
                        fresh.count("placement.interstitial.show");
      if (k == 3) {
        EXPECT_EQ(total, 0);
      } else {
        EXPECT_EQ(total, 1);
        EXPECT_EQ(fresh.count(showOf(c.order[k])), 1);
      }
    }
  }
}

TEST_F(AdsManagerTest, ShowFirstOperationsSayWhetherAnAdvertShowed) {
  ready(Net::Request, false);
  ready(Net::Video, false);
  ready(Net::Placement, false);
  open();
  EXPECT_FALSE(ads().showVideoFirst());
  EXPECT_FALSE(ads().showPlacementFirst());
  EXPECT_FALSE(ads().showRequestFirst());
  EXPECT_EQ(shows(), 0);
  nets.videoDefault = Script::Fill;
  EXPECT_TRUE(ads().showRequestFirst());
  EXPECT_EQ(nets.count("video.show default"), 1);
}

// GameOver prefers the video service over a loaded request interstitial; onClickPlay prefers
// the request network over a loaded placement interstitial. After the request interstitial
// shows, a new one is asked for at once and is found only once it has loaded.
TEST_F(AdsManagerTest, RequestInterstitialIsReplacedAtOnceAfterAShowAndFoundOnlyWhenLoaded) {
  open();
  ASSERT_TRUE(ads().requestInterstitialAvailable());
  ASSERT_TRUE(ads().isLoaded);
  ads().GameOver();
  EXPECT_EQ(nets.count("video.show default"), 1);
  EXPECT_EQ(nets.count("request.interstitial.show"), 0);

  nets.journal.clear();
  ads().onClickPlay();
  EXPECT_EQ(nets.journal, (std::vector<std::string>{"request.interstitial.show", "request.interstitial.destroy",
                                                    "request.interstitial.create", "request.interstitial.load"}));
  EXPECT_FALSE(ads().requestInterstitialAvailable());
  // Not loaded yet: the next one falls through to the video service.
  ads().onClickPlay();
  EXPECT_EQ(nets.count("request.interstitial.show"), 1);
  EXPECT_EQ(nets.count("video.show default"), 1);
  nets.deliver();
  ads().onClickPlay();
  EXPECT_EQ(nets.count("request.interstitial.show"), 2);
}

TEST_F(AdsManagerTest, PlacementInterstitialReloadsAfterEveryShowAttemptAndDisposesOnClose) {
  open();
  nets.journal.clear();
  ads().showPlacementInterstitial();
  EXPECT_EQ(nets.journal, (std::vector<std::string>{"placement.interstitial.show", "placement.interstitial.create",
                                                    "placement.interstitial.register",
                                                    "placement.interstitial.load"}));
  EXPECT_FALSE(ads().isLoaded);
  nets.closeShown();
  EXPECT_TRUE(ads().didClose);
  EXPECT_EQ(nets.count("placement.interstitial.dispose"), 1);
  EXPECT_TRUE(logged("Interstitial ad did close."));
  // Closed first: the activity's end says nothing.
  EXPECT_FALSE(logged("Game should resume."));
  // Not loaded: still a new load.
  nets.placementInterstitial = Script::Fail;
  ads().showPlacementInterstitial();  // the reload above filled: shows, reloads (fails)
  nets.deliver();
  nets.journal.clear();
  ads().showPlacementInterstitial();
  EXPECT_EQ(nets.count("placement.interstitial.show"), 0);
  EXPECT_EQ(nets.count("placement.interstitial.load"), 1);
  EXPECT_TRUE(logged("Interstitial ad failed to load with error: scripted failure"));
}

TEST_F(AdsManagerTest, BannersAreReplacedAndRemoved) {
  open();
  ads().RequestBanner();
  ads().RequestBanner();
  EXPECT_EQ(nets.starting("request.banner"),
            (std::vector<std::string>{"request.banner.create", "request.banner.load", "request.banner.destroy",
                                      "request.banner.create", "request.banner.load"}));
  nets.deliver();
  EXPECT_TRUE(logged("HandleAdLoaded event received"));
  ads().LoadBanner();
  nets.deliver();
  EXPECT_EQ(nets.count("placement.banner.show 2"), 1);
  ads().destroyBanners();
  EXPECT_FALSE(ads().hasRequestBanner());
  EXPECT_FALSE(ads().hasPlacementBanner());
  EXPECT_EQ(nets.count("request.banner.destroy"), 2);
  EXPECT_EQ(nets.count("placement.banner.dispose"), 1);
  ads().destroyBanners();  // nothing left to remove
  EXPECT_EQ(nets.count("request.banner.destroy"), 2);
}

// A finished "gold" video of 50 pays 50 into the balance and the video coins once and says so;
// a skipped one and a "revive" pay nothing and say nothing.
TEST_F(AdsManagerTest, RewardedVideosOfTheVideoServicePayOnlyWhenFinished) {
  open();
  runtime.prefs().setInt("PlayerMoney", 120);
  EXPECT_TRUE(ads().ShowRewardedAd("gold", 50));
  EXPECT_EQ(prefsOf("Coins"), 0);  // nothing before the video ends
  store->journal.clear();
  nets.closeShown();
  // Both in one step: a crash can never keep the video coins without the balance.
  EXPECT_EQ(store->journal, (std::vector<std::string>{"begin", "Coins", "PlayerMoney", "commit"}));
  EXPECT_EQ(prefsOf("PlayerMoney"), 170);
  EXPECT_EQ(prefsOf("Coins"), 50);
  EXPECT_TRUE(popupShown("complete"));
  EXPECT_EQ(popup("complete").heading->text, "Congratulations");
  EXPECT_EQ(popup("complete").description->text, "50 cash has been added");
  EXPECT_TRUE(logged("Set Reward here and uncomment this : Reward = 50"));
  nets.closeShown();  // nothing more is due
  EXPECT_EQ(prefsOf("PlayerMoney"), 170);
  popup("complete").panel->setActive(false);

  ads().ShowRewardedAd("revive", 30);
  nets.closeShown();
  nets.videoRewarded = Script::Skip;
  ads().ShowRewardedAd("gold", 50);
  nets.closeShown();
  EXPECT_EQ(prefsOf("PlayerMoney"), 170);
  EXPECT_EQ(prefsOf("Coins"), 50);
  EXPECT_FALSE(popupShown("complete"));

  nets.videoRewarded = Script::NoFill;
  EXPECT_FALSE(ads().ShowRewardedAd("gold", 50));
  EXPECT_TRUE(popupShown("fail"));
  EXPECT_EQ(popup("fail").heading->text, "oops");
  EXPECT_EQ(popup("fail").description->text, "ad not available, please try again later.");
}

// The request network's close pays the stored reward only when that video's reward came.
TEST_F(AdsManagerTest, RequestRewardedVideoPaysOnCloseOnlyWhatItEarned) {
  nets.requestRewarded = Script::Fill;
  open();
  ads().requestRewardedVideo();
  nets.deliver();
  ASSERT_TRUE(ads().requestRewardedAvailable());
  ads().showRequestRewardAd("gold", 40);
  EXPECT_EQ(nets.starting("request.rewarded").back(), "request.rewarded.load");  // reloaded at once
  nets.closeShown();
  EXPECT_EQ(prefsOf("PlayerMoney"), 40);
  EXPECT_EQ(prefsOf("Coins"), 40);
  EXPECT_TRUE(logged("HandleRewardBasedVideoRewarded event received for 10 coins"));
  EXPECT_TRUE(logged("HandleRewardBasedVideoClosed event received"));
  popup("complete").panel->setActive(false);

  // The next one is closed early: the earlier video's reward does not pay again.
  nets.requestRewarded = Script::Skip;
  ads().showRequestRewardAd("gold", 40);
  nets.closeShown();
  EXPECT_EQ(prefsOf("PlayerMoney"), 40);
  EXPECT_FALSE(popupShown("complete"));

  // Not loaded: nothing shown, a new load asked for.
  nets.requestRewarded = Script::NoFill;
  nets.deliver();
  ads().showRequestRewardAd("gold", 40);
  nets.deliver();
  nets.journal.clear();
  ads().showRequestRewardAd("gold", 40);
  EXPECT_EQ(nets.journal, (std::vector<std::string>{"request.rewarded.load"}));
}

TEST_F(AdsManagerTest, PlacementRewardedVideoLoadsWhenMissingAndPaysOnClose) {
  open();
  nets.journal.clear();
  ads().showPlacementRewardedVideo("gold", 25);  // never loaded: a load, nothing shown
  EXPECT_EQ(nets.count("placement.rewarded.show"), 0);
  EXPECT_EQ(nets.count("placement.rewarded.load"), 1);
  nets.deliver();
  EXPECT_TRUE(ads().isLoadedRewarded);
  ads().showPlacementRewardedVideo("gold", 25);
  EXPECT_FALSE(ads().isLoadedRewarded);
  nets.closeShown();
  EXPECT_EQ(prefsOf("PlayerMoney"), 25);
  EXPECT_EQ(prefsOf("Coins"), 25);
  EXPECT_FALSE(logged("Game should resume. User should not get a reward."));
}

TEST_F(AdsManagerTest, WithoutAnyNetworkEveryOperationReturnsAtOnce) {
  AdsManager::installedNetworks = {};
  open();
  for (const OrderCase& c : kOrders) c.call(ads());
  ads().RequestBanner();
  ads().destroyBanners();
  ads().showPlacementRewardedVideo("gold", 5);
  ads().showRequestRewardAd("gold", 5);
  EXPECT_FALSE(ads().ShowRewardedAd("gold", 5));
  EXPECT_EQ(prefsOf("PlayerMoney"), 0);
  EXPECT_TRUE(ads().setUpDone());
}

TEST_F(AdsManagerTest, OneManagerPerRunAndItKeepsTheScreenOn) {
  open();
  AdsManager* first = &ads();
  EXPECT_TRUE(runtime.device.screenKeptOn());
  runtime.scenes().loadNow("First");  // the first scene again brings a second manager
  runner.runFrames(2);
  EXPECT_EQ(&ads(), first);
  EXPECT_EQ(nets.count("request.initialize " + std::string(ads::settings::kRequestAppId)), 1);
}

}  // namespace
}  // namespace adstest
