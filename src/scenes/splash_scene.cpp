/*
 * Lays out the splash screen: the logo, with a title and a subtitle below it that each join the
 * English and Arabic texts in one label, and a separate object that carries the Splasher
 * component.
 */
#include "engine/render/renderer.h"
#include "frontend/splasher.h"
#include "frontend/texts.h"
#include "scenes/front_end_scenes.h"
#include "scenes/screen_frame.h"

namespace scenes {

void buildSplashScene(engine::Scene& scene) {
  const MenuArt& art = menuArt();
  screenFrame(scene);
  quad(object(scene, "Logo", {0, 2.2f, 5}), art.logo, {9, 9, 1});
  // Both languages at once: the splash comes before any choice.
  label(scene, "Title", {0, -4.4f, 4}, std::string(kEnglishTexts.title) + "  " + std::string(kArabicTexts.title), 2.4f,
        kTitleGold);
  label(scene, "Subtitle", {0, -6.6f, 4}, std::string(kEnglishTexts.subtitle) + " · " + std::string(kArabicTexts.subtitle),
        1.1f);
  object(scene, "Splasher", {0, 0, 0}).addComponent<Splasher>();
}

}  // namespace scenes
