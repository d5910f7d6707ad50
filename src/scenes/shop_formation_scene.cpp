/*
 * Fills the shared shop frame with three formation cards. shopFrame() supplies the controller,
 * which shopCard() needs to register each card, and the preview and name are then hung under the
 * content holder that shopCard() returns.
 */
#include <string>
#include <vector>

#include "frontend/shop_unlocks.h"
#include "frontend/texts.h"
#include "scenes/formation_preview.h"
#include "scenes/screen_frame.h"
#include "scenes/shop_scene_parts.h"
#include "scenes/shop_scenes.h"

namespace scenes {

namespace {
using engine::SceneObject;
std::string s(std::string_view v) { return std::string(v); }

}  // namespace

void buildShopFormationScene(engine::Scene& scene) {
  const TextTable& en = kEnglishTexts;
  const TextTable& ar = kArabicTexts;
  ShopController& shop = shopFrame(scene, en.formationShopTitle, ar.formationShopTitle);
  for (int slot = 0; slot < 3; ++slot) {
    const ShopOffer offer = kFormationOffers[static_cast<size_t>(slot)];
    // The item index sold and the formation it unlocks are separate numbers: the card is
    // registered under the first, while the preview, object names and caption use the second.
    const int formation = unlocks::formationUnlockedBy(offer.itemIndex);
    SceneObject& content = shopCard(scene, shop, slot, offer.itemIndex, offer.price);
    const std::string name = "shopFormation-" + std::to_string(formation);
    // The arrangement the formation racks the board in, as the match will show it.
    formationPreview(scene, name, {0, 1.6f, -0.1f}, 6.2f, formation, &content);
    // The holder has unit scale, so these are plain units from the card's centre; -3.0 keeps the
    // name above the price plate, centred at -5.3.
    const LabelPair caption = labelPair(scene, name + "-Name", {0, -3.0f, -0.1f},
                                        s(en.formations[static_cast<size_t>(formation)]),
                                        s(ar.formations[static_cast<size_t>(formation)]), 0.85f, kTitleGold, &content);
    shop.addLabelPair(&caption.english->object(), &caption.arabic->object());
  }
}

}  // namespace scenes
