/*
 * Lays out the shop's entrance, from which the player picks formations or teams. The controller
 * object is made first and receives the balance label, the tap sound and every label pair as the
 * pieces are built. Both doors and the back button are tap targets known by name, and share one
 * pair of caption lists. Anchoring comes last, because it looks up objects by name and finds only
 * those already made.
 */
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "frontend/button_names.h"
#include "frontend/texts.h"
#include "scenes/menu_sounds.h"
#include "scenes/screen_anchor.h"
#include "scenes/screen_frame.h"
#include "scenes/shop_scenes.h"
#include "shop/shop_manager.h"

namespace scenes {

namespace {
using engine::SceneObject;
std::string s(std::string_view v) { return std::string(v); }
}  // namespace

void buildShopMenuScene(engine::Scene& scene) {
  const MenuArt& art = menuArt();
  const TextTable& en = kEnglishTexts;
  const TextTable& ar = kArabicTexts;
  namespace names = button::shopMenu;
  screenFrame(scene);
  SceneObject& controller = object(scene, "ShopManager", {0, 0, 0});
  controller.addComponent<engine::AudioSource>();
  ShopManager& shop = controller.addComponent<ShopManager>();
  shop.tapSfx = menuTapSound();

  quad(object(scene, "Logo", {-14.5f, 7.2f, 5}), art.logo, {5, 5, 1});
  const LabelPair title = labelPair(scene, "Title", {0, 7.4f, 4}, s(en.shopTitle), s(ar.shopTitle), 2.0f, kTitleGold);
  shop.addLabelPair(&title.english->object(), &title.arabic->object());
  quad(object(scene, "BalancePlate", {13.2f, 8.9f, 4}), art.panel, {9, 2.2f, 1});
  quad(object(scene, "CoinIcon", {10.4f, 8.9f, 3}), art.coin, {1.5f, 1.5f, 1});
  shop.playerMoney = &label(scene, "PlayerMoney", {13.8f, 8.9f, 3}, "0", 1.1f, kTitleGold);

  // Two large doors: formations on the left, teams on the right, each with a hint of its wares.
  std::vector<SceneObject*> eng, arab;
  SceneObject& formations = tapButton(scene, s(names::kFormations), {-7.5f, -0.5f, 2}, {12, 4, 1}, art.buttonGreen,
                                      s(en.shopFormations), s(ar.shopFormations), eng, arab);
  // The lists are shared by the three buttons, so the indices follow the order of the tapButton
  // calls: formations 0, teams 1, back 2. Reordering the calls without the indices would pair the
  // wrong captions.
  shop.addLabelPair(eng[0], arab[0]);
  SceneObject& teams = tapButton(scene, s(names::kTeams), {7.5f, -0.5f, 2}, {12, 4, 1}, art.buttonBlue,
                                 s(en.shopTeams), s(ar.shopTeams), eng, arab);
  shop.addLabelPair(eng[1], arab[1]);
  quad(object(scene, "FormationsIcon", {-7.5f, 3.2f, 2}), art.logo, {3.2f, 3.2f, 1});
  (void)formations;
  (void)teams;
  // Indices into the flag textures, so each must lie within art.flags.
  const int shownTeams[3] = {0, 4, 7};
  // The flags stand at x = 4.4, 7.5 and 10.6, which centres the row over the teams door at 7.5.
  for (int i = 0; i < 3; ++i)
    quad(object(scene, "TeamsIcon" + std::to_string(i), {4.4f + 3.1f * static_cast<float>(i), 3.2f, 2}),
         art.flags[static_cast<size_t>(shownTeams[i])], {2.7f, 1.8f, 1});

  tapButton(scene, s(names::kBack), {-16.21f, -8.99f, -1}, {5.4f, 2.0f, 1}, art.buttonGold, s(en.back), s(ar.back),
            eng, arab);
  shop.addLabelPair(eng[2], arab[2]);
  anchorNamed(scene, {"Logo"}, -1, 1);
  // The three share one anchor so they shift by the same amount: the icon stays 2.8 units left of
  // the plate's centre at any window width.
  anchorNamed(scene, {"BalancePlate", "CoinIcon", "PlayerMoney"}, 1, 1);
  anchorNamed(scene, {names::kBack}, -1, -1);
}

}  // namespace scenes
