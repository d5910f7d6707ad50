// The game in Arabic as a player sees it: every text drawn on every screen and in every panel
// a screen opens is Arabic, with no Latin word left but those meant to stay; and the loading
// bar fills from the right.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_software_canvas.h"
#include "engine/render/draw_list.h"
#include "frontend/button_names.h"
#include "scenes/player_screens.h"
#include "profile/profile_keys.h"
#include "frontend/scene_names.h"
#include "frontend/texts.h"
#include "ads/generic_popup.h"
#include "ads/rate_us_instance.h"
#include "support/scripted_networks.h"
#include "match/global_game_manager.h"
#include "play/player_controller.h"

namespace fronttest {
namespace {

// Latin words an Arabic screen shows on purpose: the language switch names the language it
// switches to in that language.
const std::set<std::string> kLatinMeantToStay = {"English"};

// The runs of Latin letters in a UTF-8 text.
std::vector<std::string> latinWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

TEST(LatinWordsTest, FindsEveryRunOfLatinLetters) {
  EXPECT_EQ(latinWords("SCORE: 10"), (std::vector<std::string>{"SCORE"}));
  EXPECT_EQ(latinWords("POCKETED!  أحسنت"), (std::vector<std::string>{"POCKETED"}));
  EXPECT_EQ(latinWords("النتيجة: ٢٥ 3:00"), (std::vector<std::string>{}));
  EXPECT_EQ(latinWords("a-b"), (std::vector<std::string>{"a", "b"}));
}

class ArabicScreensTest : public PlayerScreensTest {
 protected:
  void SetUp() override {
    PlayerScreensTest::SetUp();
    pubR::language_option = 1;
  }

  // Every text the frame shows (the active scene and the survivors above it).
  std::vector<std::string> textsOnScreen() {
    engine::DrawList list;
    runtime.collectDrawList(list);
    std::vector<std::string> texts;
    for (const engine::DrawItem& item : list.items)
      if (item.kind == engine::DrawKind::Text && item.color.a > 0) texts.push_back(item.text);
    return texts;
  }
  // Fails for each Latin word shown that is not meant to stay; returns how many texts were seen.
  size_t expectArabic(const std::string& where) {
    const std::vector<std::string> texts = textsOnScreen();
    for (const std::string& t : texts)
      for (const std::string& w : latinWords(t))
        EXPECT_TRUE(kLatinMeantToStay.count(w)) << where << ": \"" << t << "\" shows the Latin word " << w;
    return texts.size();
  }
};

TEST_F(ArabicScreensTest, EveryScreenAndPanelShowsArabicOnly) {
  for (const ScreenState& state : playerScreenStates()) {
    SCOPED_TRACE(state.name);
    store->inner = engine::MemoryPreferenceStore();
    state.profile(*store);
    load(state.scene);
    state.act(*this);
    EXPECT_GT(expectArabic(state.name), 0u) << "the screen shows some text";
  }
}

// The popups and the rating prompt outlive every screen: made at launch (in English), they speak
// the language the player picks on the menu later.
TEST_F(ArabicScreensTest, PopupsAndTheRatingPromptFollowTheLanguageChosenAfterThem) {
  pubR::language_option = 0;
  store->setInt(profile::kIsConsentYes, 1);
  load(scene::kConsent);
  load(scene::kMenu);
  ASSERT_NE(GenericPopup::instance, nullptr);
  ASSERT_NE(RateUs_instance::instance, nullptr);
  // The survivors stand in the persistent scene, not in the screen's.
  engine::Scene& survivors = runtime.scenes().persistentScene();
  const auto survivor = [&](const std::string& name) { return survivors.findByNameIncludingInactive(name); };
  const auto up = [&](const std::string& name) { return survivor(name) && survivor(name)->activeInHierarchy(); };
  const auto caption = [&](const std::string& name) {
    auto* l = survivor(name) ? survivor(name)->getComponent<engine::TextLabel>() : nullptr;
    return l ? l->text : std::string("<no label>");
  };
  const auto closeAll = [&] {
    for (const char* panel : {"completePopup", "failPopup", "RatePopup"})
      if (engine::SceneObject* o = survivor(panel)) o->setActive(false);
    runSeconds(0.1);
  };
  const auto paidReward = [&] {
    nets.videoRewarded = adstest::Script::Fill;
    ASSERT_TRUE(ads->ShowRewardedAd("gold", 250));
    runSeconds(0.4);
    nets.closeShown();
    runSeconds(0.2);
    ASSERT_TRUE(up("completePopup"));
  };

  // English first: the ad manager's own words.
  paidReward();
  EXPECT_EQ(caption("completeHeading"), "Congratulations");
  EXPECT_EQ(caption("completeDescription"), "250 cash has been added");
  closeAll();

  // The menu's language button (it names the other language) switches after its press pulse.
  tap(std::string(button::menu::kLanguageEnglish));
  runSeconds(1.1);
  ASSERT_NE(pubR::language_option, 0);
  const TextTable& ar = kArabicTexts;

  paidReward();
  EXPECT_EQ(caption("completeHeading"), ar.adRewardTitle);
  EXPECT_EQ(caption("completeDescription"), "٢٥٠ " + std::string(ar.adRewardLine));
  expectArabic("reward paid");
  closeAll();

  nets.videoRewarded = adstest::Script::NoFill;
  EXPECT_FALSE(ads->ShowRewardedAd("gold", 250));
  runSeconds(0.2);
  ASSERT_TRUE(up("failPopup"));
  EXPECT_EQ(caption("failHeading"), ar.adMissingTitle);
  expectArabic("no video");
  closeAll();

  bool prompted = false;
  for (int offer = 0; offer < 10 && !prompted; ++offer) prompted = RateUs_instance::instance->CheckRateUS();
  ASSERT_TRUE(prompted);
  runSeconds(RateUs_instance::instance->Laterdelay + 0.5);  // LATER shows after its delay
  ASSERT_TRUE(up("RateLater"));
  expectArabic("rating prompt");
  closeAll();
}

// The loading bar of the difficulty screen, drawn: one step of filling more changes the pixels
// of the bar's left half in English and of its right half in Arabic.
TEST_F(ArabicScreensTest, TheLoadingBarFillsFromTheReadingSide) {
  std::string error;
  auto canvas = engine::SdlSoftwareCanvas::create(640, 360, error);
  ASSERT_TRUE(canvas) << error;
  struct Case {
    int language;
    bool fromRight;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.language);
    pubR::language_option = c.language;
    load(scene::kDifficulty);
    tap(std::string(button::difficulty::kEasy));
    const engine::SceneObject* bar = find("LoadingBar");
    ASSERT_NE(bar, nullptr);
    // Quarter points of the bar: one step (0.2 of it) fills the outer quarter's inner end.
    const engine::Vec3 at = bar->position();
    const float half = 10;
    const auto column = [&](float fraction) {
      const engine::Vec2 px = scene().camera().worldToScreen({at.x + fraction * half, at.y, 0});
      return canvas->pixel(static_cast<int>(px.x), canvas->height() - 1 - static_cast<int>(px.y));
    };
    engine::DrawList list;
    const auto frame = [&] {
      runtime.collectDrawList(list);
      canvas->draw(list, scene().camera());
      return std::pair{column(-0.5f), column(0.5f)};  // left and right quarters
    };
    runSeconds(1.1);  // one step: 0.2 of the bar
    const auto [leftBefore, rightBefore] = frame();
    runSeconds(1.0);  // two steps: 0.4, over the quarter of the reading side
    const auto [leftAfter, rightAfter] = frame();
    EXPECT_EQ(leftAfter != leftBefore, !c.fromRight);
    EXPECT_EQ(rightAfter != rightBefore, c.fromRight);
  }
}

}  // namespace
}  // namespace fronttest
