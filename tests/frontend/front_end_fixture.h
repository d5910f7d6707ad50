// The game's real scenes, registered as the program registers them, driven headless by taps
// and keys. An ad manager survives every load, as the game's will; scenes that other parts of
// the game supply later can be stood in for by empty scenes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "frontend/pub_r.h"
#include "match/global_game_manager.h"
#include "match/match_fixture.h"
#include "scenes/scene_registry.h"
#include "support/recording_store.h"

namespace fronttest {

class FrontEndFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = engine::HeadlessRunner::kDefaultFrameSeconds;

  void SetUp() override {
    matchtest::resetStaticsToProcessStart();
    pubR::language_option = 0;
    auto owned = std::make_unique<testsupport::RecordingStore>();
    store = owned.get();
    runtime.setPrefs(std::move(owned));
    scenes::registerAllScenes(runtime.scenes());
    engine::log::setCapture([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    engine::SceneObject& adsObject = runtime.scenes().persistentScene().createObject("Ads");
    ads = &adsObject.addComponent<AdsManager>();
  }
  void TearDown() override {
    engine::log::setCapture({});
    pubR::language_option = 0;
    runtime.clock.timeScale = 1;
  }

  // An empty stand-in for a scene the game does not have yet.
  void standIn(const std::string& name) {
    runtime.scenes().registerScene(name, [](engine::Scene& s) { s.createObject("StandIn"); });
  }
  void load(const std::string& name) {
    ASSERT_TRUE(runtime.scenes().loadNow(name));
    runner.runFrame();
  }
  engine::Scene& scene() { return *runtime.scenes().activeScene(); }
  const std::string& sceneName() { return runtime.scenes().activeSceneName(); }
  // The active object of that name if there is one (two screens of a scene may share a button
  // name), else the first inactive one.
  engine::SceneObject* find(const std::string& name) {
    engine::SceneObject* active = scene().findByName(name);
    return active ? active : scene().findByNameIncludingInactive(name);
  }
  template <class T>
  T& component(const std::string& objectName) {
    engine::SceneObject* o = find(objectName);
    EXPECT_NE(o, nullptr) << objectName;
    T* c = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << objectName;
    return *c;
  }
  engine::Vec2 screenOf(const std::string& name) {
    engine::SceneObject* o = find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? runner.screenOf(o->position()) : engine::Vec2{};
  }

  // A finger put down on the object and lifted a frame later; the frame of the lift has run.
  void tap(const std::string& name) { tapAt(screenOf(name)); }
  void tapAt(engine::Vec2 px) {
    runner.pointerDown(px);
    runner.runFrame();
    runner.pointerUp(px);
    runner.runFrame();
  }
  // A press alone (the frame of the press has run); `release` lifts it.
  void pressOn(const std::string& name) {
    lastPress = screenOf(name);
    runner.pointerDown(lastPress);
    runner.runFrame();
  }
  void release() {
    runner.pointerUp(lastPress);
    runner.runFrame();
  }
  void key(engine::Key k) {
    runtime.input.pushKey(k, true);
    runner.runFrame();
    runtime.input.pushKey(k, false);
    runner.runFrame();
  }

  void runSeconds(double seconds) { runner.runFrames(static_cast<int>(seconds / kFrame + 0.5)); }
  bool runUntil(const std::function<bool()>& done, double maxSeconds) {
    return runner.runUntil(done, static_cast<int>(maxSeconds / kFrame) + 1);
  }
  // Runs until the named scene is the active one.
  bool reach(const std::string& name, double maxSeconds) {
    return runUntil([&] { return sceneName() == name; }, maxSeconds);
  }

  engine::NullAudioDevice& audio() { return dynamic_cast<engine::NullAudioDevice&>(runtime.audio()); }
  int taps() {
    const auto& p = audio().played();
    return static_cast<int>(std::count(p.begin(), p.end(), "menu/tap"));
  }
  bool shown(const std::string& name) {
    engine::SceneObject* o = find(name);
    return o && o->activeInHierarchy();
  }
  std::string text(const std::string& name) {
    auto* l = find(name) ? find(name)->getComponent<engine::TextLabel>() : nullptr;
    return l ? l->text : std::string("<no label>");
  }

  engine::Runtime runtime;
  engine::HeadlessRunner runner{runtime};
  testsupport::RecordingStore* store = nullptr;
  AdsManager* ads = nullptr;
  std::vector<std::string> errors;
  engine::Vec2 lastPress;
};

}  // namespace fronttest
