#include <string>
#include <vector>

#include "frontend/shop_unlocks.h"
#include "frontend/texts.h"
#include "scenes/screen_frame.h"
#include "scenes/shop_scene_parts.h"
#include "scenes/shop_scenes.h"

namespace scenes {

namespace {
using engine::SceneObject;
std::string s(std::string_view v) { return std::string(v); }

struct Dot {
  float x, y;
  bool dark;
};
// A picture of each formation sold (formations 2, 3 and 4): its men on a small board.
std::vector<Dot> pictureOf(int formation) {
  if (formation == 2) return {{0, 1.2f, false}, {-1.1f, -0.7f, true}, {1.1f, -0.7f, true}, {0, -0.1f, false}};
  if (formation == 3)
    return {{0, 1.6f, true}, {-1.6f, 0, false}, {1.6f, 0, false}, {0, -1.6f, true}, {0, 0, false}};
  return {{-1.5f, 1.5f, true},  {0, 1.8f, false}, {1.5f, 1.5f, true},   {-1.8f, 0, false}, {0, 0, true},
          {1.8f, 0, false},     {-1.5f, -1.5f, true}, {0, -1.8f, false}, {1.5f, -1.5f, true}};
}
}  // namespace

void buildShopFormationScene(engine::Scene& scene) {
  const MenuArt& art = menuArt();
  const TextTable& en = kEnglishTexts;
  const TextTable& ar = kArabicTexts;
  ShopController& shop = shopFrame(scene, en.formationShopTitle, ar.formationShopTitle);
  for (int slot = 0; slot < 3; ++slot) {
    const ShopOffer offer = kFormationOffers[static_cast<size_t>(slot)];
    const int formation = unlocks::formationUnlockedBy(offer.itemIndex);
    SceneObject& content = shopCard(scene, shop, slot, offer.itemIndex, offer.price);
    const std::string name = "shopFormation-" + std::to_string(formation);
    SceneObject& board = object(scene, name, {0, 1.6f, -0.1f}, &content);
    quad(object(scene, name + "-Board", {0, 0, 0.02f}, &board), 0, {6.2f, 6.2f, 1}, engine::Color::rgb(222, 184, 120));
    quad(object(scene, name + "-Circle", {0, 0, 0.01f}, &board), art.ring, {4.6f, 4.6f, 1}, engine::Color::rgb(120, 60, 20));
    int i = 0;
    for (const Dot& d : pictureOf(formation)) {
      const engine::Color c = d.dark ? engine::Color::rgb(40, 30, 25) : engine::Color::rgb(250, 245, 230);
      quad(object(scene, name + "-Man" + std::to_string(i++), {d.x, d.y, 0}, &board), art.coin, {0.9f, 0.9f, 1}, c);
    }
    const LabelPair caption = labelPair(scene, name + "-Name", {0, -3.0f, -0.1f},
                                        s(en.formations[static_cast<size_t>(formation)]),
                                        s(ar.formations[static_cast<size_t>(formation)]), 0.85f, kTitleGold, &content);
    shop.addLabelPair(&caption.english->object(), &caption.arabic->object());
  }
}

}  // namespace scenes
