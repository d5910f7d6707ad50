// An ad manager in the first scene over scripted networks, with the popup manager's "complete"
// and "fail" popups, headless.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/generic_popup.h"
#include "engine/core/log.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "support/recording_store.h"
#include "support/scripted_networks.h"

namespace adstest {

// Gives each test a runtime and a store of its own. A test calls open() to load the first scene,
// then drives frames and scripted networks and checks popups, log lines and prefs. Members are
// destroyed in reverse order, so the runner goes before the runtime it refers to, and the networks
// outlive both.
class AdsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The runtime takes ownership; the raw pointer is kept for tests to look at and is valid while
    // the runtime holds this store.
    auto owned = std::make_unique<testsupport::RecordingStore>();
    store = owned.get();
    runtime.setPrefs(std::move(owned));
    AdsManager::installedNetworks = nets.all();
    // Statics outlive a test, so a reward left by the one before must be cleared.
    AdsManager::_rewardType.clear();
    AdsManager::_reward = 0;
    engine::log::setCapture([this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
    runtime.scenes().registerScene("First", [this](engine::Scene& s) { buildFirst(s); });
    runtime.scenes().registerScene("Next", [](engine::Scene& s) { s.createObject("NextScene"); });
  }
  void TearDown() override {
    // The capture holds this fixture's address, so it has to go before the fixture does; a later
    // log line would otherwise write to a destroyed vector.
    engine::log::setCapture({});
    AdsManager::installedNetworks = {};
  }

  void buildFirst(engine::Scene& s) {
    engine::SceneObject& popups = s.createObject("Popups");
    auto& gp = popups.addComponent<GenericPopup>();
    for (const char* name : {"complete", "fail"}) {
      GenericPopup::Popup p;
      p.popupName = name;
      p.panel = &s.createObject(std::string(name) + "Panel", &popups);
      p.heading = &s.createObject("Heading", p.panel).addComponent<engine::TextLabel>();
      p.description = &s.createObject("Description", p.panel).addComponent<engine::TextLabel>();
      gp.popups.push_back(p);
    }
    panel = &s.createObject("ConsentPanel");
    engine::SceneObject& o = s.createObject("AdsManager");
    AdsManager& m = o.addComponent<AdsManager>();
    m.adsConcentPopup = panel;
    m.nextSceneName = "Next";
    m.privacyPolicy = "https://example.com/privacy";
  }

  // Opens the first scene with the stored answer (none when negative) and lets the networks
  // answer the first loads.
  void open(int storedAnswer = 1) {
    // Saved before the load, so the scene can find the answer from its start; open(0) stores a 0,
    // while open(-1) writes nothing.
    if (storedAnswer >= 0) runtime.prefs().setInt("isConsentYes", storedAnswer);
    // A failed load ends only this function; the calling test runs on.
    ASSERT_TRUE(runtime.scenes().loadNow("First"));
    runner.runFrame();
    nets.deliver();
  }
  AdsManager& ads() { return *AdsManager::instance; }
  // The name must be one that find() knows, here "complete" or "fail", since the result is
  // dereferenced.
  const GenericPopup::Popup& popup(const std::string& name) { return *GenericPopup::instance->find(name); }
  bool popupShown(const std::string& name) { return popup(name).panel->activeInHierarchy(); }
  bool logged(const std::string& line) const {
    for (const auto& l : logLines)
      if (l == line) return true;
    return false;
  }
  int prefsOf(const char* key) { return runtime.prefs().getInt(key); }

  ScriptedNetworks nets;
  engine::Runtime runtime;
  testsupport::RecordingStore* store = nullptr;
  engine::HeadlessRunner runner{runtime};
  engine::SceneObject* panel = nullptr;
  std::vector<std::string> logLines;
};

}  // namespace adstest
