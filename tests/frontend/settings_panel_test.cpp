// The menu's settings panel, by taps on the real menu: each toggle writes its key the moment it
// is pressed and shows its state in both languages; sound off silences the game at once and
// stays off through a match and its pause; the language switches every label and the menu's own
// language button.
#include "frontend/settings_panel.h"

#include <string>

#include "frontend/button_names.h"
#include "frontend/front_end_fixture.h"
#include "frontend/menu_controller.h"
#include "profile/profile_keys.h"
#include "frontend/pub_r.h"
#include "frontend/scene_names.h"

namespace fronttest {
namespace {

class SettingsPanelTest : public FrontEndFixture {
 protected:
  void TearDown() override {
    pubR::language_option = 0;
    FrontEndFixture::TearDown();
  }
  // A tap on a panel button, then time for its pulse to end (taps are closed during it).
  void press(const std::string& name) {
    tap(name);
    runSeconds(0.3);
  }
  float volume() { return runtime.audio().masterVolume(); }
};

TEST_F(SettingsPanelTest, EachToggleWritesItsKeyAndShowsItsState) {
  load(scene::kMenu);
  EXPECT_FALSE(shown("PopupSettings"));
  press("SettingsBtn");
  ASSERT_TRUE(shown("PopupSettings"));
  struct Case {
    const char* button;
    std::string_view key;
    bool onAtFirst;      // a profile without the key
    int savedWhenOn, savedWhenOff;
  };
  const Case cases[] = {
      {"SettingsSound", profile::kSound, true, 1, 0},
      {"SettingsQuickTurns", profile::kQuickTurns, false, 1, 0},
      {"SettingsAimGuide", profile::kHideAimGuide, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const std::string en = std::string(c.button) + "-En", ar = std::string(c.button) + "-Ar";
    EXPECT_FALSE(store->hasKey(c.key)) << "nothing written before a press";
    EXPECT_EQ(text(en), c.onAtFirst ? "ON" : "OFF");
    EXPECT_EQ(text(ar), c.onAtFirst ? "تشغيل" : "إيقاف");
    press(c.button);
    EXPECT_EQ(store->getInt(c.key, -1), c.onAtFirst ? c.savedWhenOff : c.savedWhenOn);
    EXPECT_EQ(text(en), c.onAtFirst ? "OFF" : "ON");
    press(c.button);
    EXPECT_EQ(store->getInt(c.key, -1), c.onAtFirst ? c.savedWhenOn : c.savedWhenOff);
    EXPECT_EQ(text(en), c.onAtFirst ? "ON" : "OFF");
    EXPECT_EQ(text(ar), c.onAtFirst ? "تشغيل" : "إيقاف");
  }
  // A fresh menu reads what was saved.
  store->setInt(profile::kQuickTurns, 1);
  store->setInt(profile::kHideAimGuide, 1);
  load(scene::kMenu);
  EXPECT_EQ(text("SettingsQuickTurns-En"), "ON");
  EXPECT_EQ(text("SettingsAimGuide-En"), "OFF");
  press("SettingsBtn");
  press("SettingsClose");
  EXPECT_FALSE(shown("PopupSettings"));
}

TEST_F(SettingsPanelTest, SoundOffSilencesTheGameAtOnceAndThroughAMatchAndItsPause) {
  load(scene::kMenu);
  EXPECT_EQ(volume(), 1);
  press("SettingsBtn");
  press("SettingsSound");
  EXPECT_EQ(store->getInt(profile::kSound, -1), 0);
  EXPECT_EQ(volume(), 0) << "at once";

  store->setInt(profile::kFinishedAMatch, 1);
  load(scene::kGame);
  runSeconds(1.6);
  EXPECT_EQ(volume(), 0) << "the match starts silent";
  key(engine::Key::P);
  key(engine::Key::P);
  EXPECT_EQ(volume(), 0) << "resuming keeps the sound off";

  load(scene::kMenu);
  EXPECT_EQ(volume(), 0) << "the menu reads the saved choice";
  press("SettingsBtn");
  press("SettingsSound");
  EXPECT_EQ(store->getInt(profile::kSound, -1), 1) << "on is saved as 1, which the popups play their sound for";
  EXPECT_EQ(volume(), 1);
}

TEST_F(SettingsPanelTest, TheLanguageSwitchesEveryLabelAndTheMenusLanguageButton) {
  load(scene::kMenu);
  MenuController& menu = component<MenuController>("MenuController");
  press("SettingsBtn");
  EXPECT_EQ(text("SettingsLanguage-En"), "ENGLISH");
  EXPECT_EQ(text("SettingsLanguage-Ar"), "العربية");
  press("SettingsLanguage");
  EXPECT_EQ(pubR::language_option, 1);
  runner.runFrame();
  EXPECT_TRUE(shown("SettingsTitle-Ar"));
  EXPECT_FALSE(shown("SettingsTitle-En"));
  EXPECT_TRUE(shown("SettingsLanguage-Ar")) << "the button names the language on screen";
  // Arabic reads from the right: captions on the right, their toggles on the left.
  EXPECT_LT(find("SettingsSound")->position().x, find("SettingsSoundCaption-Ar")->position().x);
  EXPECT_LT(find("SettingsSound")->position().x, 0);
  EXPECT_TRUE(shown(std::string(button::menu::kLanguageArabic)));
  EXPECT_FALSE(shown(std::string(button::menu::kLanguageEnglish)));
  for (size_t i = 0; i < menu.eng_text.size(); ++i) {
    if (!menu.eng_text[i]) continue;
    EXPECT_FALSE(menu.eng_text[i]->activeSelf()) << menu.eng_text[i]->name();
  }
  press("SettingsLanguage");
  EXPECT_EQ(pubR::language_option, 0);
  EXPECT_GT(find("SettingsSound")->position().x, 0) << "back on the right in English";
  EXPECT_TRUE(shown(std::string(button::menu::kLanguageEnglish)));
  EXPECT_TRUE(store->writes.empty()) << "the language is never saved";
}

}  // namespace
}  // namespace fronttest
