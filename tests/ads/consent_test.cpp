// The first launch's consent question: nothing starts before an answer, the answer is stored
// before the set-up reads it, and each network hears it in its own form.
#include "ads/ads_fixture.h"

namespace adstest {
namespace {

class ConsentTest : public AdsFixture {};

TEST_F(ConsentTest, WithNoAnswerThePanelWaitsAndNoNetworkStarts) {
  open(-1);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_FALSE(ads().object().activeSelf());
  runner.runSeconds(10);
  nets.deliver();
  EXPECT_TRUE(nets.journal.empty());
  EXPECT_EQ(runtime.scenes().activeSceneName(), "First");
  EXPECT_FALSE(runtime.prefs().hasKey("isConsentYes"));

  // The privacy policy opens and leaves the question up.
  ads().readPrivacyPolicy();
  EXPECT_EQ(runtime.device.lastOpenedUrl(), "https://example.com/privacy");
  EXPECT_TRUE(panel->activeInHierarchy());
}

struct AnswerCase {
  const char* name;
  bool accept;
  const char* consent;
  bool npa;
};

// Accepting or rejecting stores the answer, starts the networks with it and hands over 1 s later.
TEST_F(ConsentTest, AnAnswerIsStoredThenHeardByTheVideoServiceAndEveryRequest) {
  for (const AnswerCase c : {AnswerCase{"accept", true, "true", false}, AnswerCase{"reject", false, "false", true}}) {
    SCOPED_TRACE(c.name);
    ScriptedNetworks fresh;
    AdsManager::installedNetworks = fresh.all();
    engine::Runtime rt;
    engine::HeadlessRunner run{rt};
    rt.scenes().registerScene("Next", [](engine::Scene& s) { s.createObject("NextScene"); });
    engine::SceneObject& o = rt.scenes().persistentScene().createObject("Ads");
    AdsManager& m = o.addComponent<AdsManager>();
    m.nextSceneName = "Next";
    run.runFrame();
    ASSERT_TRUE(fresh.journal.empty());
    c.accept ? m.AcceptConsent() : m.RejectConsent();
    EXPECT_EQ(rt.prefs().getInt("isConsentYes", -1), c.accept ? 1 : 0);
    ASSERT_FALSE(fresh.journal.empty());
    EXPECT_EQ(fresh.journal.front(), std::string("video.metadata gdpr consent=") + c.consent);
    EXPECT_EQ(fresh.count("video.initialize"), 1);
    // Every request built from now on, whatever its kind.
    m.RequestBanner();
    m.requestRewardedVideo();
    fresh.deliver();
    m.onClickPlay();
    ASSERT_GE(fresh.requests.size(), 4u);
    for (const ads::AdRequest& r : fresh.requests) {
      EXPECT_EQ(r.extras.count("npa"), c.npa ? 1u : 0u);
      if (c.npa) {
        EXPECT_EQ(r.extras.at("npa"), "1");
      }
    }
    run.runSeconds(0.9);
    EXPECT_NE(rt.scenes().activeSceneName(), "Next");
    run.runSeconds(0.2);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Next");
  }
}

// Later launches: the panel stays hidden, the set-up runs at once, the next scene comes 3 s later.
// A stored value the game never writes (2) is neither a yes for the video service nor a no for
// the request network.
TEST_F(ConsentTest, AStoredAnswerStartsAtOnceAndHandsOverAfterThreeSeconds) {
  for (const int stored : {1, 0, 2}) {
    SCOPED_TRACE(stored);
    ScriptedNetworks fresh;
    AdsManager::installedNetworks = fresh.all();
    engine::Runtime rt;
    engine::HeadlessRunner run{rt};
    rt.prefs().setInt("isConsentYes", stored);
    rt.scenes().registerScene("Next", [](engine::Scene& s) { s.createObject("NextScene"); });
    engine::SceneObject& o = rt.scenes().persistentScene().createObject("Ads");
    AdsManager& m = o.addComponent<AdsManager>();
    EXPECT_TRUE(o.activeSelf());
    EXPECT_TRUE(m.setUpDone());
    EXPECT_EQ(fresh.journal.front(), std::string("video.metadata gdpr consent=") + (stored == 1 ? "true" : "false"));
    ASSERT_FALSE(fresh.requests.empty());
    EXPECT_EQ(fresh.requests.front().extras.count("npa"), stored == 0 ? 1u : 0u);
    m.nextSceneName = "Next";
    run.runSeconds(2.9);
    EXPECT_EQ(rt.scenes().activeScene(), nullptr);
    run.runSeconds(0.2);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Next");
  }
}

TEST_F(ConsentTest, TheFirstSceneHandsOverToItsNextSceneByItsSetting) {
  open(1);
  EXPECT_FALSE(panel->activeInHierarchy());
  runner.runSeconds(2.9);
  EXPECT_EQ(runtime.scenes().activeSceneName(), "First");
  runner.runSeconds(0.2);
  EXPECT_EQ(runtime.scenes().activeSceneName(), "Next");
  // The manager came along; the consent panel went with its scene.
  EXPECT_NE(AdsManager::instance, nullptr);
  EXPECT_TRUE(AdsManager::instance->object().activeInHierarchy());
}

}  // namespace
}  // namespace adstest
