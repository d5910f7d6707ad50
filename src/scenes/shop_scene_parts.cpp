/*
 * Builds what the item shops have in common. shopFrame() runs first: it sets up the camera,
 * creates the controller and wires the title, balance, back button and hidden purchase popup to
 * it. shopCard() then adds one card per call to that controller and returns a holder for the
 * shop's own artwork. A card carries all its looks from the start (price, owned badge, too-dear
 * shade), and its ShopItemProperties points to each so that they can be switched without
 * rebuilding.
 */
#include "scenes/shop_scene_parts.h"

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "frontend/button_names.h"
#include "frontend/texts.h"
#include "scenes/menu_sounds.h"
#include "scenes/screen_anchor.h"
#include "scenes/screen_frame.h"

namespace scenes {

namespace {
using engine::SceneObject;
using engine::Vec3;
const TextTable& en = kEnglishTexts;
const TextTable& ar = kArabicTexts;
std::string s(std::string_view v) { return std::string(v); }
constexpr float kCardXs[3] = {-11.8f, 0, 11.8f};
constexpr float kCardY = 0.2f;
}  // namespace

ShopController& shopFrame(engine::Scene& scene, std::string_view englishTitle, std::string_view arabicTitle) {
  const MenuArt& art = menuArt();
  screenFrame(scene);
  SceneObject& controller = object(scene, "ShopController", {0, 0, 0});
  controller.addComponent<engine::AudioSource>();
  ShopController& shop = controller.addComponent<ShopController>();
  shop.tapSfx = menuTapSound();
  shop.coinsCheckout = menuCoinsSound();

  const LabelPair title = labelPair(scene, "Title", {-4, 8.9f, 4}, s(englishTitle), s(arabicTitle), 1.8f, kTitleGold);
  shop.addLabelPair(&title.english->object(), &title.arabic->object());
  quad(object(scene, "BalancePlate", {13.2f, 8.9f, 4}), art.panel, {9, 2.2f, 1});
  quad(object(scene, "CoinIcon", {10.4f, 8.9f, 3}), art.coin, {1.5f, 1.5f, 1});
  shop.playerMoney = &label(scene, "PlayerMoney", {13.8f, 8.9f, 3}, "0", 1.1f, kTitleGold);

  std::vector<SceneObject*> eng, arab;
  tapButton(scene, s(button::shop::kBack), {-16.21f, -8.99f, -1}, {5.4f, 2.0f, 1}, art.buttonGold, s(en.back),
            s(ar.back), eng, arab);
  shop.addLabelPair(eng[0], arab[0]);

  // The purchase's confirmation, over everything and closed to taps behind it.
  SceneObject& confirm = object(scene, "BuyConfirm", {0, 0, -12});
  // The shade lands at world z -12, level with the popup's root. The board, question and buttons
  // have local z of -0.5, -0.6 and -0.7, so they stand at -12.5 to -12.7, in front of the shade
  // and in that order.
  blocker(scene, s(button::kBuyConfirmPanel), -12, engine::Color{0, 0, 0, 0.6f}, &confirm);
  quad(object(scene, "BuyConfirmBoard", {0, 0, -0.5f}, &confirm), art.popupPanel, {18, 10, 1});
  const LabelPair question =
      labelPair(scene, "BuyConfirmQuestion", {0, 1.8f, -0.6f}, "", "", 1.4f, kTitleGold, &confirm);
  shop.addLabelPair(&question.english->object(), &question.arabic->object());
  shop.confirmQuestion = question.english;
  shop.confirmQuestion_arab = question.arabic;
  // Each button has its own lists, so its captions are at index 0 whatever the order of the calls.
  std::vector<SceneObject*> yesEng, yesArab, noEng, noArab;
  tapButton(scene, s(button::shop::kConfirmYes), {-4.2f, -2.2f, -0.7f}, {6.4f, 2.2f, 1}, art.buttonGreen, s(en.yes),
            s(ar.yes), yesEng, yesArab, &confirm);
  tapButton(scene, s(button::shop::kConfirmNo), {4.2f, -2.2f, -0.7f}, {6.4f, 2.2f, 1}, art.buttonRed, s(en.no),
            s(ar.no), noEng, noArab, &confirm);
  shop.addLabelPair(yesEng[0], yesArab[0]);
  shop.addLabelPair(noEng[0], noArab[0]);
  // Hidden only once all its parts are in place; the controller gets the root, so switching that
  // one object shows or hides the shade, board and buttons together.
  confirm.setActive(false);
  shop.confirmPanel = &confirm;

  // No object is called plain "Title" here; anchorNamed also tries "Title-En" and "Title-Ar", and
  // those are the two it moves.
  anchorNamed(scene, {"Title"}, 0, 1);
  anchorNamed(scene, {"BalancePlate", "CoinIcon", "PlayerMoney"}, 1, 1);
  anchorNamed(scene, {button::shop::kBack}, -1, -1);
  return shop;
}

SceneObject& shopCard(engine::Scene& scene, ShopController& shop, int slot, int itemIndex, int price) {
  const MenuArt& art = menuArt();
  // The slot indexes both the item names and kCardXs without a check, so it must be 0, 1 or 2.
  const std::string name = s(button::shop::kItems[static_cast<size_t>(slot)]);
  SceneObject& card = object(scene, name, {kCardXs[slot], kCardY, 2});
  quad(card, art.panel, {kCardWidth, kCardHeight, 1});
  makeTappable(card);
  auto& item = card.addComponent<ShopItemProperties>();
  item.itemIndex = itemIndex;
  item.itemPrice = price;
  // Cards are listed in the order of the calls, which matches the slots only if the shop adds them
  // from 0 upwards.
  shop.totalItemsForSale.push_back(&card);

  SceneObject& content = object(scene, name + "-Content", {0, 0, -0.05f}, &card);
  // Undoes the card's 10.4 by 13 stretch, so children are placed and sized in plain units. The
  // card's foot is then at y = -6.5, and the price plate, 1.8 tall at -5.3, spans -6.2 to -4.4.
  content.setLocalScale({1 / kCardWidth, 1 / kCardHeight, 1});

  // The price, on a gold plate at the foot of the card.
  SceneObject& tag = object(scene, name + "-Price", {0, -5.3f, -0.1f}, &content);
  // Slightly behind the coin and the number, which stand at z 0 of the tag; at the same depth the
  // plate could cover them.
  quad(object(scene, name + "-PricePlate", {0, 0, 0.02f}, &tag), art.buttonGold, {6.4f, 1.8f, 1});
  quad(object(scene, name + "-PriceCoin", {-1.8f, 0, 0}, &tag), art.coin, {1.2f, 1.2f, 1});
  label(scene, name + "-PriceText", {0.6f, 0, 0}, std::to_string(price), 1.0f, kCaptionBrown, &tag);
  item.priceTag = &tag;

  // Bought: "OWNED" in place of the price.
  SceneObject& badge = object(scene, name + "-Owned", {0, -5.3f, -0.1f}, &content);
  quad(object(scene, name + "-OwnedPlate", {0, 0, 0.02f}, &badge), art.buttonGreen, {6.4f, 1.8f, 1});
  const LabelPair ownedText = labelPair(scene, name + "-OwnedText", {0, 0, 0}, s(en.owned), s(ar.owned), 0.95f,
                                        kCaptionBrown, &badge);
  shop.addLabelPair(&ownedText.english->object(), &ownedText.arabic->object());
  // The badge has the same place as the price tag, so only one of the two should be active at a
  // time; a new card starts with the price.
  badge.setActive(false);
  item.ownedBadge = &badge;

  // Too dear for the balance: the card dimmed, with a word on why.
  SceneObject& shade = object(scene, name + "-TooDear", {0, 0, -0.3f}, &content);
  // The shade's root is at -0.3, in front of the price and badge at -0.1, so it dims them too. Its
  // text is a further 0.1 forward and stays bright, just above the price plate.
  quad(object(scene, name + "-Dim", {0, 0, 0}, &shade), art.panel, {kCardWidth, kCardHeight, 1}, engine::Color{0, 0, 0, 0.6f});
  const LabelPair dear = labelPair(scene, name + "-TooDearText", {0, -3.95f, -0.1f}, s(en.notEnoughCoins),
                                   s(ar.notEnoughCoins), 0.6f, engine::Color::rgb(255, 120, 100), &shade);
  shop.addLabelPair(&dear.english->object(), &dear.arabic->object());
  shade.setActive(false);
  item.tooDearShade = &shade;
  return content;
}

}  // namespace scenes
