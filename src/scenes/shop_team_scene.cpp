/*
 * Fills the team shop: shopFrame gives the controller, then each of three slots gets a card for
 * one offer, and the flags of the teams that offer unlocks become the card's children, named in
 * both languages. Each name's two labels also go to the controller.
 */
#include <span>
#include <string>

#include "frontend/shop_unlocks.h"
#include "frontend/texts.h"
#include "scenes/screen_frame.h"
#include "scenes/shop_scene_parts.h"
#include "scenes/shop_scenes.h"

namespace scenes {

namespace {
using engine::SceneObject;
std::string s(std::string_view v) { return std::string(v); }
}  // namespace

void buildShopTeamScene(engine::Scene& scene) {
  const MenuArt& art = menuArt();
  const TextTable& en = kEnglishTexts;
  const TextTable& ar = kArabicTexts;
  ShopController& shop = shopFrame(scene, en.teamShopTitle, ar.teamShopTitle);
  for (int slot = 0; slot < 3; ++slot) {
    const ShopOffer offer = kTeamOffers[static_cast<size_t>(slot)];
    SceneObject& content = shopCard(scene, shop, slot, offer.itemIndex, offer.price);
    const std::span<const int> teams = unlocks::teamsUnlockedBy(offer.itemIndex);
    // Two flags a row, each with its country's name under it; a lone last flag is centred.
    for (size_t i = 0; i < teams.size(); ++i) {
      const int team = teams[i];
      // The last team is alone in its row when its index is even: of three teams, index 2 gets x =
      // 0, while indexes 0 and 1 stand at -2.5 and 2.5.
      const bool lone = i + 1 == teams.size() && i % 2 == 0;
      const float x = lone ? 0 : (i % 2 == 0 ? -2.5f : 2.5f);
      // There are only two rows, so a card holds four teams; a fifth flag would overlap the second
      // row.
      const float y = i < 2 ? 3.3f : -0.9f;
      const std::string name = "shopTeam-" + std::to_string(team);
      quad(object(scene, name, {x, y, -0.1f}, &content), art.flags[static_cast<size_t>(team)], {3.9f, 2.6f, 1});
      const LabelPair country = labelPair(scene, name + "-Name", {x, y - 1.9f, -0.1f},
                                          s(en.countries[static_cast<size_t>(team)]),
                                          s(ar.countries[static_cast<size_t>(team)]), 0.62f, kLabelCream, &content);
      shop.addLabelPair(&country.english->object(), &country.arabic->object());
    }
  }
}

}  // namespace scenes
