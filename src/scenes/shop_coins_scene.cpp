/*
 * Lays out the screen that offers coins for watching a video. A controller object is made first,
 * and the parts it works with are then handed to it: the balance label, the reward, the tap sound
 * and each English and Arabic label pair. The buttons are tap targets without a widget, so they
 * are told apart by object name.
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
#include "shop/coin_pack_controller.h"

namespace scenes {

namespace {
using engine::SceneObject;
std::string s(std::string_view v) { return std::string(v); }
}  // namespace

void buildCoinPackScene(engine::Scene& scene) {
  const MenuArt& art = menuArt();
  const TextTable& en = kEnglishTexts;
  const TextTable& ar = kArabicTexts;
  namespace names = button::coinPack;
  screenFrame(scene);
  SceneObject& controller = object(scene, "CoinPackController", {0, 0, 0});
  controller.addComponent<engine::AudioSource>();
  CoinPackController& store = controller.addComponent<CoinPackController>();
  store.tapSfx = menuTapSound();
  // The same constant is printed on the offer below, so the amount shown and the amount given to
  // the controller stay equal.
  store.videoReward = kCoinStoreVideoReward;

  const LabelPair title =
      labelPair(scene, "Title", {0, 7.4f, 4}, s(en.coinStoreTitle), s(ar.coinStoreTitle), 2.0f, kTitleGold);
  store.addLabelPair(&title.english->object(), &title.arabic->object());
  quad(object(scene, "BalancePlate", {0, 4.0f, 4}), art.panel, {10, 2.6f, 1});
  quad(object(scene, "CoinIcon", {-3.0f, 4.0f, 3}), art.coin, {1.8f, 1.8f, 1});
  store.playerMoney = &label(scene, "PlayerMoney", {0.8f, 4.0f, 3}, "0", 1.3f, kTitleGold);

  quad(object(scene, "OfferPlate", {0, -1.4f, 4}), art.panel, {20, 6.4f, 1});
  const LabelPair line =
      labelPair(scene, "OfferLine", {0, 0.2f, 3}, s(en.coinStoreLine), s(ar.coinStoreLine), 0.9f, kLabelCream);
  store.addLabelPair(&line.english->object(), &line.arabic->object());
  label(scene, "OfferAmount", {-5.5f, -2.4f, 3}, "+" + std::to_string(kCoinStoreVideoReward), 1.3f, kTitleGold);
  quad(object(scene, "OfferCoin", {-8.2f, -2.4f, 3}), art.coin, {1.6f, 1.6f, 1});
  std::vector<SceneObject*> eng, arab;
  tapButton(scene, s(names::kWatch), {3.5f, -2.4f, 2}, {9, 2.6f, 1}, art.buttonGreen, s(en.watchVideo),
            s(ar.watchVideo), eng, arab);
  // tapButton appends to both lists, so the index follows the order of the calls: watch is 0 and
  // back is 1. A button inserted between them shifts the later index.
  store.addLabelPair(eng[0], arab[0]);
  tapButton(scene, s(names::kBack), {-16.21f, -8.99f, -1}, {5.4f, 2.0f, 1}, art.buttonGold, s(en.back), s(ar.back),
            eng, arab);
  store.addLabelPair(eng[1], arab[1]);
  // Only the back button follows the window's corner; the title, balance and offer stay centred.
  anchorNamed(scene, {names::kBack}, -1, -1);
}

}  // namespace scenes
