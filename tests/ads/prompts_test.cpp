// The popups, the rating prompt, the cross-promotion icon and the decorative animations.
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ads/decorations.h"
#include "ads/generic_popup.h"
#include "ads/rate_us_instance.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"

namespace adstest {
namespace {

constexpr float kFrame = engine::HeadlessRunner::kDefaultFrameSeconds;

// gtest builds this fixture anew for each test, so the runtime, the runner and `errors` are not
// carried over. Waiting in a test means running frames, not sleeping.
class PromptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback holds `this`, so TearDown has to remove it before the fixture is destroyed.
    // Each line arrives as a view and is copied into a string to outlive the call; levels other
    // than Error are dropped.
    engine::log::setCapture([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
  }
  void TearDown() override { engine::log::setCapture({}); }
  // Builds a scene with `build` and opens it.
  void open(std::function<void(engine::Scene&)> build) {
    // The builder stays registered under "S", so a test can load the same scene again and have
    // `build` run a second time. The single frame afterwards lets the new components run once
    // before the test looks at them.
    runtime.scenes().registerScene("S", std::move(build));
    ASSERT_TRUE(runtime.scenes().loadNow("S"));
    runner.runFrame();
  }
  // Adding 0.5 before the cast rounds to the nearest frame, so a quotient that comes out as 65.99
  // gives 66 frames and not 65.
  void runSeconds(double s) { runner.runFrames(static_cast<int>(s / kFrame + 0.5)); }
  // The cast is to a reference, so a runtime with another audio device throws std::bad_cast here
  // instead of giving a null pointer.
  engine::NullAudioDevice& audio() { return dynamic_cast<engine::NullAudioDevice&>(runtime.audio()); }

  // Must stay above `runner`, which is built from it: members are made in this order and destroyed
  // in reverse.
  engine::Runtime runtime;
  engine::HeadlessRunner runner{runtime};
  std::vector<std::string> errors;
};

// Pointers into the scene that buildPopups fills, for the test to watch. They own nothing.
struct PopupScene {
  GenericPopup* manager = nullptr;
  engine::SceneObject* panel = nullptr;
  engine::SceneObject* extra = nullptr;
  engine::Button* ok = nullptr;
};

PopupScene buildPopups(engine::Scene& s) {
  PopupScene p;
  engine::SceneObject& root = s.createObject("Popups");
  root.addComponent<engine::AudioSource>();
  p.manager = &root.addComponent<GenericPopup>();
  p.manager->startAudioSource = root.getComponent<engine::AudioSource>();
  GenericPopup::Popup complete;
  complete.popupName = "complete";
  complete.panel = p.panel = &s.createObject("Panel", &root);
  complete.heading = &s.createObject("Heading", p.panel).addComponent<engine::TextLabel>();
  complete.description = &s.createObject("Description", p.panel).addComponent<engine::TextLabel>();
  complete.btn_ok = p.ok = &s.createObject("Ok", p.panel).addComponent<engine::Button>();
  auto clip = std::make_shared<engine::AudioClipData>();
  clip->name = "popup/chime";
  clip->samples.assign(100, 0.1f);
  complete.audio = clip;
  p.extra = &s.createObject("Coins", &root);
  // Starts inactive, so finding it active later proves that ShowPopup switched it on.
  p.extra->setActive(false);
  complete.additionalObjs.push_back(p.extra);
  GenericPopup::Popup unnamed;  // a popup left with the name "null" can never show
  unnamed.panel = &s.createObject("Unnamed", &root);
  p.manager->popups = {complete, unnamed};
  return p;
}

TEST_F(PromptsTest, PopupsShowByNameWithTheirTextsAndCloseByOkOrByThemselves) {
  PopupScene p;
  open([&](engine::Scene& s) { p = buildPopups(s); });
  EXPECT_EQ(GenericPopup::instance, p.manager);
  EXPECT_FALSE(p.panel->activeSelf());  // hidden when created

  // The last argument is false, so no timer closes this popup and only its OK button does.
  EXPECT_TRUE(p.manager->ShowPopup("complete", "Congratulations", "50 cash has been added", false));
  EXPECT_TRUE(p.panel->activeInHierarchy());
  EXPECT_EQ(p.manager->find("complete")->description->text, "50 cash has been added");
  EXPECT_TRUE(p.extra->activeInHierarchy());
  EXPECT_TRUE(audio().played().empty());  // "Sound" absent: silent
  // The extra object is shown for a limited time and destroyed, while the panel it came with
  // remains.
  runSeconds(1.1);
  EXPECT_TRUE(p.extra->isDestroyed());
  EXPECT_TRUE(p.panel->activeInHierarchy());  // stays until its button
  p.ok->click();
  EXPECT_FALSE(p.panel->activeInHierarchy());

  // Second showing: no extra object; with sound on, its chime; with DisablePopup, gone after 3 s.
  runtime.prefs().setInt("Sound", 1);
  EXPECT_TRUE(p.manager->ShowPopup("complete", "Again", "10 cash has been added", true));
  // The count covers the whole test, so exactly 1 also confirms that the first showing added no
  // chime.
  EXPECT_EQ(std::count(audio().played().begin(), audio().played().end(), "popup/chime"), 1);
  // The two waits bracket the 3 s limit: still up at 2.9 s, gone at 3.1 s.
  runSeconds(2.9);
  EXPECT_TRUE(p.panel->activeInHierarchy());
  runSeconds(0.2);
  EXPECT_FALSE(p.panel->activeInHierarchy());

  EXPECT_FALSE(p.manager->ShowPopup("reward", "x", "y", false));
  EXPECT_FALSE(p.manager->ShowPopup("null", "x", "y", false));
  // Comparing the whole list, and not just looking for two lines, also proves that nothing earlier
  // in the test logged an error.
  EXPECT_EQ(errors, (std::vector<std::string>{"popup reward not available.", "popup null not available."}));
}

struct RateScene {
  RateUs_instance* rate = nullptr;
  engine::SceneObject* popUp = nullptr;
  engine::SceneObject* later = nullptr;
  std::vector<engine::SceneObject*> stars;
};

RateScene buildRate(engine::Scene& s) {
  RateScene r;
  engine::SceneObject& root = s.createObject("Rate");
  r.rate = &root.addComponent<RateUs_instance>();
  r.popUp = &s.createObject("PopUp", &root);
  r.popUp->setActive(false);
  r.later = &s.createObject("Later", r.popUp);
  for (int i = 0; i < 5; ++i) {
    r.stars.push_back(&s.createObject("Star", r.popUp));
    // Stars start dark, so the number active after a rating is the number that RateUs lit.
    r.stars.back()->setActive(false);
  }
  r.rate->popUp = r.popUp;
  r.rate->BtnLater = r.later;
  r.rate->starsYellow = r.stars;
  r.rate->RateString = "https://play.google.com/store/apps/details?id=";
  // The two delays differ so that each can be timed by itself: 2 s until the Later button appears,
  // 0.5 s from a top rating to the store page.
  r.rate->Laterdelay = 2;
  r.rate->Ratedelay = 0.5f;
  return r;
}

TEST_F(PromptsTest, RatingPromptShowsOnTheFourthAndEighthOccasionsUntilRated) {
  RateScene r;
  open([&](engine::Scene& s) { r = buildRate(s); });
  std::vector<bool> shown;
  // No frame runs between these calls, so they are counted as occasions without any time passing
  // for the Later button.
  for (int i = 0; i < 8; ++i) shown.push_back(r.rate->CheckRateUS());
  EXPECT_EQ(shown, (std::vector<bool>{false, false, false, true, false, false, false, true}));
  EXPECT_TRUE(r.popUp->activeInHierarchy());
  // The builder leaves Later active, so it is the prompt that hides it until Laterdelay has gone
  // by.
  EXPECT_FALSE(r.later->activeInHierarchy());
  runSeconds(2.1);
  EXPECT_TRUE(r.later->activeInHierarchy());

  // Three stars close the prompt and store nothing: it comes back.
  r.rate->RateUs(3);
  EXPECT_FALSE(r.popUp->activeSelf());
  EXPECT_EQ(std::count_if(r.stars.begin(), r.stars.end(), [](auto* o) { return o->activeSelf(); }), 3);
  EXPECT_FALSE(runtime.prefs().hasKey("isRated"));
  // Occasions 9 to 11 stay quiet and the 12th prompts: a low rating does not disturb the rhythm of
  // four.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(r.rate->CheckRateUS());
  EXPECT_TRUE(r.rate->CheckRateUS());

  // Five stars: rated at once, the store page a moment later, never asked again.
  r.rate->RateUs(5);
  EXPECT_EQ(runtime.prefs().getInt("isRated"), 1);
  // Nothing is opened in the call itself; the page waits for Ratedelay, which the 0.6 s below
  // outlasts.
  EXPECT_EQ(runtime.device.lastOpenedUrl(), "");
  runSeconds(0.6);
  EXPECT_EQ(runtime.device.lastOpenedUrl(), "https://play.google.com/store/apps/details?id=" + runtime.device.packageId);
  // Twelve calls in a row would take in three prompts at one per four occasions, so silence here
  // is due to the stored rating.
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(r.rate->CheckRateUS());
}

TEST_F(PromptsTest, TheFirstRatingPromptStaysTheOneAndSurvivesLoads) {
  RateScene r;
  open([&](engine::Scene& s) { r = buildRate(s); });
  // Kept apart from `r`, because the second load runs the builder again and overwrites `r` with
  // the copy's pointers.
  RateUs_instance* first = RateUs_instance::instance;
  ASSERT_EQ(first, r.rate);
  ASSERT_TRUE(runtime.scenes().loadNow("S"));  // the same scene again brings a copy
  runner.runFrames(2);
  EXPECT_EQ(RateUs_instance::instance, first);
  EXPECT_FALSE(first->object().isDestroyed());
  int live = 0;
  // The survivor is looked for in the persistent scene, and each object carrying the component
  // adds 1, so a copy kept there as well would make it 2.
  for (engine::SceneObject* o : runtime.scenes().persistentScene().objects()) live += o->getComponent<RateUs_instance>() != nullptr;
  EXPECT_EQ(live, 1);
}

TEST_F(PromptsTest, CrossPromotionIconPulsesAndEachTapOpensItsOwnPageAndDrawsAgain) {
  // A fixed seed makes the sequence of drawn icons the same in each run, so the check for more
  // than one page cannot fail by chance.
  engine::Random::global().reseed(7);
  CrossPromoTamsel* promo = nullptr;
  engine::SceneObject* icon = nullptr;
  open([&](engine::Scene& s) {
    icon = &s.createObject("Icon");
    // A start scale other than 1 shows that the pulse multiplies it: 1.1 times is 2.2 here, and
    // the loop divides by 2 to get the factor back.
    icon->setLocalScale({2, 2, 1});
    icon->addComponent<engine::Renderer>();
    promo = &s.createObject("Promo").addComponent<CrossPromoTamsel>();
    promo->ICONIMAGE = icon;
    // Pictures and both link lists are matched by index: icon 12 belongs to the pages ending in
    // /1.
    promo->icons = {11, 12, 13};
    promo->links_Android = {"https://a.example/0", "https://a.example/1", "https://a.example/2"};
    promo->links_iOS = {"https://i.example/0", "https://i.example/1", "https://i.example/2"};
  });
  float lo = 10, hi = 0;
  for (int f = 0; f < 150; ++f) {
    runner.runFrame();
    lo = std::min(lo, icon->localScale().x / 2);
    hi = std::max(hi, icon->localScale().x / 2);
  }
  EXPECT_NEAR(lo, 1.0f, 0.01f);
  EXPECT_NEAR(hi, 1.1f, 0.01f);
  EXPECT_EQ(icon->localScale().z, 1);

  std::set<std::string> opened;
  for (int t = 0; t < 12; ++t) {
    // Read before the tap, since openlink draws a new index once it has opened the page for this
    // one.
    const int i = promo->i;
    EXPECT_EQ(icon->getComponent<engine::Renderer>()->texture, promo->icons[i]);
    promo->openlink();
    EXPECT_EQ(runtime.device.lastOpenedUrl(), promo->links_Android[i]);
    opened.insert(runtime.device.lastOpenedUrl());
  }
  // A draw may repeat an earlier icon, so the test asks only for more than one page among twelve
  // taps, not for all three.
  EXPECT_GT(opened.size(), 1u);  // drawn again after every tap
  promo->ios = true;
  const int i = promo->i;
  promo->openlink();
  EXPECT_EQ(runtime.device.lastOpenedUrl(), promo->links_iOS[i]);
}

TEST_F(PromptsTest, DecorationsPulseSpinAndSwitch) {
  engine::SceneObject *beat = nullptr, *breathe = nullptr, *spin = nullptr, *menu = nullptr, *panel = nullptr;
  engine::Toggle* toggle = nullptr;
  open([&](engine::Scene& s) {
    beat = &s.createObject("Beat");
    // Unequal x and y make a lost proportion visible: 3 / 2 must stay 1.5 throughout, and the top
    // of the beat is 2 * 1.2 = 2.4 in x.
    beat->setLocalScale({2, 3, 1});
    beat->addComponent<HeartBeatAnimationEffect>();
    breathe = &s.createObject("Breathe");
    breathe->addComponent<ScaleAnimator>();
    spin = &s.createObject("Spin");
    spin->addComponent<Rotator>().dir = -1;
    menu = &s.createObject("Menu");
    panel = &s.createObject("Panel");
    engine::SceneObject& sw = s.createObject("Switch");
    toggle = &sw.addComponent<engine::Toggle>();
    auto& switcher = sw.addComponent<SwitchPanels>();
    switcher.Menu = menu;
    switcher.Panel = panel;
  });
  // Several beats: each grows to 1.2 times the start size and comes back to it.
  float beatHi = 0, beatLo = 10, breatheHi = 0;
  int returns = 0;
  // Set above 2.3 and cleared at 2.0, so one beat counts as one return however many frames it
  // rests at its start size.
  bool wasUp = false;
  for (int f = 0; f < 240; ++f) {
    runner.runFrame();
    const float x = beat->localScale().x;
    beatHi = std::max(beatHi, x);
    beatLo = std::min(beatLo, x);
    breatheHi = std::max(breatheHi, breathe->localScale().x);
    if (x > 2.3f) wasUp = true;
    if (wasUp && x <= 2.0f) {
      ++returns;
      wasUp = false;
    }
    EXPECT_NEAR(beat->localScale().y / x, 1.5f, 0.01f);  // x and y keep their proportion
  }
  EXPECT_NEAR(beatHi, 2.4f, 0.01f);
  EXPECT_NEAR(beatLo, 2.0f, 0.01f);
  EXPECT_GE(returns, 3);
  EXPECT_NEAR(breatheHi, 1.2f, 0.01f);
  // 40 degrees a second, reversed.
  const double t = runtime.clock.time();
  // The expected angle comes from the clock, which includes the frame run by open(). It is not
  // wrapped to a full turn: after 4 s it is -160.
  EXPECT_NEAR(spin->localEulerAngles().z, static_cast<float>(-40 * t), 0.01f);
  EXPECT_EQ(spin->localEulerAngles().y, 180);

  toggle->click();
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
  // The second click reverses both objects, so exactly one of the two is showing after either
  // click.
  toggle->click();
  EXPECT_FALSE(menu->activeSelf());
  EXPECT_TRUE(panel->activeSelf());
}

// Ornaments given a step rate change only in the frames of their steps, all together (so a
// screen of them is drawn that often), and still run their whole course: the beat grows to its
// top and comes back, the spin keeps its speed, the icon pulses.
TEST_F(PromptsTest, SteppedOrnamentsChangeOnlyOnTheirStepsAndStillRunTheirCourse) {
  constexpr float kSteps = 8;
  engine::SceneObject *beat = nullptr, *spin = nullptr, *icon = nullptr;
  open([&](engine::Scene& s) {
    beat = &s.createObject("Beat");
    beat->setLocalScale({2, 2, 1});
    beat->addComponent<HeartBeatAnimationEffect>().stepsPerSecond = kSteps;
    spin = &s.createObject("Spin");
    spin->addComponent<Rotator>().stepsPerSecond = kSteps;
    icon = &s.createObject("Icon");
    auto& promo = s.createObject("Promo").addComponent<CrossPromoTamsel>();
    promo.ICONIMAGE = icon;
    promo.stepsPerSecond = kSteps;
  });
  int changedFrames = 0, returns = 0;
  bool wasUp = false;
  float iconHi = 0;
  // Taken after open() has run its frame, so the first comparison does not count the setup as a
  // change.
  engine::Vec3 lastBeat = beat->localScale(), lastSpin = spin->localEulerAngles(), lastIcon = icon->localScale();
  const int frames = 4 * 60;
  for (int f = 0; f < frames; ++f) {
    runner.runFrame();
    // A frame counts once however many ornaments move in it. If each stepped at its own moment,
    // the total could near 3 * 32 = 96 and break the limit below.
    const bool changed = !(beat->localScale() == lastBeat) || !(spin->localEulerAngles() == lastSpin) ||
                         !(icon->localScale() == lastIcon);
    changedFrames += changed ? 1 : 0;
    lastBeat = beat->localScale();
    lastSpin = spin->localEulerAngles();
    lastIcon = icon->localScale();
    iconHi = std::max(iconHi, lastIcon.x);
    if (lastBeat.x > 2.3f) wasUp = true;
    if (wasUp && lastBeat.x <= 2.0f) {
      ++returns;
      wasUp = false;
    }
  }
  // Steps, plus the beat's last sizes (its top and its rest), which always show.
  EXPECT_LE(changedFrames, static_cast<int>(4 * kSteps) + 2 * 5);
  EXPECT_GE(changedFrames, static_cast<int>(4 * kSteps) - 1);
  EXPECT_GE(returns, 3);
  // Steps may miss the very top of the pulse, so this asks for less than the full 1.1.
  EXPECT_GT(iconHi, 1.05f);
  // 40 degrees a second, in eighths of a second.
  const double t = runtime.clock.time();
  // Time is cut down to a whole step: 2.3 s is 18.4 steps, so 18, giving 90 degrees. The 1e-6
  // keeps a product just under a whole number from losing a step.
  EXPECT_NEAR(spin->localEulerAngles().z, static_cast<float>(40 * std::floor(t * kSteps + 1e-6) / kSteps), 0.01f);
  // One step is 40 / 8 = 5 degrees, the furthest the spin may lag behind a smooth one.
  EXPECT_GT(spin->localEulerAngles().z, static_cast<float>(40 * t - 40 / kSteps - 0.01));
}

}  // namespace
}  // namespace adstest
