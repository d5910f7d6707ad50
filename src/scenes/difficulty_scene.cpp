/*
 * Lays out the difficulty screen and hands its moving parts to a DifficultyManager. The manager is
 * created before the widgets because each English and Arabic caption pair is registered with it as
 * soon as it is made. The choice and Back buttons come from tapButton under shared name constants,
 * while the privacy button gets its own handler here. The loading bar is built hidden and reaches
 * the manager as two pointers; anchoring goes by object name, so it comes after the objects exist.
 */
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "frontend/button_names.h"
#include "frontend/difficulty_manager.h"
#include "frontend/texts.h"
#include "scenes/front_end_scenes.h"
#include "scenes/match_assets_ahead.h"
#include "scenes/menu_sounds.h"
#include "scenes/screen_anchor.h"
#include "scenes/screen_frame.h"

namespace scenes {

namespace {
using engine::SceneObject;
using engine::Vec3;
// The conversion from string_view to std::string is explicit, so table texts go through this
// before reaching the widget helpers.
std::string s(std::string_view v) { return std::string(v); }
}  // namespace

void buildDifficultyScene(engine::Scene& scene) {
  const MenuArt& art = menuArt();
  const TextTable& en = kEnglishTexts;
  const TextTable& ar = kArabicTexts;
  screenFrame(scene);

  SceneObject& controller = object(scene, "DifficultyManager", {0, 0, 0});
  controller.addComponent<engine::AudioSource>();
  DifficultyManager& manager = controller.addComponent<DifficultyManager>();
  manager.tapSfx = menuTapSound();
  // The match's pictures are painted while the player chooses and the loading bar runs.
  controller.addComponent<MatchAssetsAhead>();

  quad(object(scene, "Logo", {-14.5f, 7.2f, 5}), art.logo, {5, 5, 1});
  const LabelPair title =
      labelPair(scene, "Title", {0, 7.4f, 4}, s(en.chooseDifficulty), s(ar.chooseDifficulty), 1.8f, kTitleGold);
  manager.addLabelPair(&title.english->object(), &title.arabic->object());

  const Vec3 size{11, 2.8f, 1};
  struct Choice {
    std::string_view name, english, arabic;
    engine::TextureId face;
    float y;
  };
  // Rows 3.4 apart with buttons 2.8 high leave a gap of 0.6 between neighbours.
  const Choice choices[] = {{button::difficulty::kEasy, en.easy, ar.easy, art.buttonGreen, 3.4f},
                            {button::difficulty::kMedium, en.medium, ar.medium, art.buttonGold, 0},
                            {button::difficulty::kHard, en.hard, ar.hard, art.buttonRed, -3.4f}};
  for (const Choice& c : choices) {
    // Fresh vectors for each button make element 0 its own caption, not an earlier button's.
    std::vector<SceneObject*> eng, arab;
    tapButton(scene, s(c.name), {0, c.y, 2}, size, c.face, s(c.english), s(c.arabic), eng, arab);
    manager.addLabelPair(eng[0], arab[0]);
  }

  std::vector<SceneObject*> backEng, backArab;
  tapButton(scene, s(button::difficulty::kBack), {-15.4f, -8.9f, 2}, {6, 1.9f, 1}, art.buttonGold, s(en.back),
            s(ar.back), backEng, backArab);
  manager.addLabelPair(backEng[0], backArab[0]);

  std::vector<SceneObject*> eng, arab;
  SceneObject& privacy = button(scene, "PrivacyBtn", {15.4f, -8.9f, 2}, {6, 1.9f, 1}, art.buttonGold, s(en.privacy),
                                s(ar.privacy), eng, arab);
  manager.addLabelPair(eng[0], arab[0]);
  // The captures refer to the manager and the button themselves, not to locals of this builder, so
  // the handler still works after the builder returns, as long as both objects live.
  privacy.getComponent<engine::Button>()->onClick = [&manager, &privacy] {
    manager.pressWidget(privacy, [&manager] { manager.PrivacyPolicy(); });
  };

  // The loading bar: a track and a fill that grows from the reading side (the manager turns it
  // for Arabic).
  SceneObject& loading = object(scene, "LoadingImage", {0, -7.4f, 1});
  const LabelPair text =
      labelPair(scene, "LoadingText", {0, 1.3f, 0}, s(en.loading), s(ar.loading), 0.9f, kTitleGold, &loading);
  manager.addLabelPair(&text.english->object(), &text.arabic->object());
  quad(object(scene, "LoadingTrack", {0, 0, 0}, &loading), art.barTrack, {20.4f, 1.0f, 1});
  SceneObject& fill = object(scene, "LoadingBar", {0, 0, -0.1f}, &loading);
  // The fill is 20 by 0.7 inside a track of 20.4 by 1.0, leaving a rim of 0.2 at the ends and 0.15
  // above and below.
  fill.setLocalScale({20, 0.7f, 1});
  auto& bar = fill.addComponent<engine::FilledImage>();
  bar.texture = art.barPower;
  bar.fillAmount = 0;
  manager.LoadingBar = &bar;
  manager.LoadingImage = &loading;
  // Hiding the parent hides the text, track and fill together; the manager's pointers stay valid
  // because nothing is destroyed.
  loading.setActive(false);
  anchorNamed(scene, {"Logo"}, -1, 1);
  anchorNamed(scene, {"PrivacyBtn"}, 1, -1);
}

}  // namespace scenes
