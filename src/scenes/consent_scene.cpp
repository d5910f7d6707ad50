// The first scene: the ad manager with its consent question, and the objects that survive every
// later load and stand in the screen-space layer (the popup manager with the "complete" and
// "fail" popups, the rating prompt).
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/ads_testing.h"
#include "ads/generic_popup.h"
#include "ads/rate_us_instance.h"
#include "engine/ui/button.h"
#include "frontend/scene_names.h"
#include "frontend/store_links.h"
#include "frontend/survivor_language.h"
#include "frontend/texts.h"
#include "scenes/ads_scenes.h"
#include "scenes/screen_frame.h"

namespace scenes {

namespace {

using engine::SceneObject;
using engine::Vec3;

std::string s(std::string_view v) { return std::string(v); }
const TextTable& en = kEnglishTexts;
const TextTable& ar = kArabicTexts;

// A widget with an English caption and its Arabic twin beneath it (the screens of this scene
// come before any language choice).
SceneObject& bilingualButton(engine::Scene& scene, const std::string& name, Vec3 at, Vec3 size, engine::TextureId face,
                             std::string_view english, std::string_view arabic, SceneObject* parent = nullptr) {
  std::vector<SceneObject*> eng, arab;
  SceneObject& b = button(scene, name, at, size, face, s(english) + "  " + s(arabic), s(arabic), eng, arab, parent);
  for (SceneObject* o : arab) o->setActive(false);
  return b;
}

// A widget whose English and Arabic captions follow the display language (for the survivors,
// which outlive the screen the language was chosen on).
SceneObject& followingButton(engine::Scene& scene, SurvivorLanguage& language, const std::string& name, Vec3 at,
                             Vec3 size, engine::TextureId face, std::string_view english, std::string_view arabic,
                             SceneObject* parent) {
  std::vector<SceneObject*> eng, arab;
  SceneObject& b = button(scene, name, at, size, face, s(english), s(arabic), eng, arab, parent);
  language.addPair(eng[0], arab[0]);
  return b;
}

// A shade over the whole layer that takes the presses its popup does not (no collider, so it
// can survive loads).
void layerShade(engine::Scene& scene, const std::string& name, SceneObject& parent) {
  SceneObject& shade = object(scene, name, {0, 0, 0.5f}, &parent);
  quad(shade, 0, {140, 40, 1}, engine::Color::rgb(0, 0, 0, 150));
  shade.addComponent<engine::Button>();
}

void addPopups(engine::Scene& scene) {
  const MenuArt& art = menuArt();
  SceneObject& root = object(scene, "GenericPopup", {0, 0, -60});
  GenericPopup& popups = root.addComponent<GenericPopup>();
  SurvivorLanguage& language = root.addComponent<SurvivorLanguage>();
  popups.translate = adPopupWords;
  for (const char* name : {"complete", "fail"}) {
    GenericPopup::Popup p;
    p.popupName = name;
    p.panel = &object(scene, std::string(name) + "Popup", {0, 0, 0}, &root);
    layerShade(scene, std::string(name) + "Shade", *p.panel);
    quad(object(scene, std::string(name) + "Board", {0, 0, 0}, p.panel), art.popupPanel, {18, 10, 1});
    p.heading = &label(scene, std::string(name) + "Heading", {0, 2.6f, -0.5f}, "", 1.6f, kTitleGold, p.panel);
    p.description = &label(scene, std::string(name) + "Description", {0, 0.4f, -0.5f}, "", 0.9f, kLabelCream, p.panel);
    SceneObject& ok = followingButton(scene, language, std::string(name) + "Ok", {0, -2.8f, -0.5f}, {5, 1.8f, 1},
                                      art.buttonGreen, en.ok, ar.ok, p.panel);
    p.btn_ok = ok.getComponent<engine::Button>();
    if (std::string(name) == "complete") {
      // A burst of coins over the first reward of the run.
      SceneObject& coins = object(scene, "completeCoins", {0, 5.2f, -0.8f}, p.panel);
      quad(coins, art.coin, {3, 3, 1});
      coins.setActive(false);
      p.additionalObjs.push_back(&coins);
    }
    popups.popups.push_back(p);
  }
}

void addRatingPrompt(engine::Scene& scene) {
  const MenuArt& art = menuArt();
  SceneObject& root = object(scene, "RateUs", {0, 0, -58});
  RateUs_instance& rate = root.addComponent<RateUs_instance>();
  SurvivorLanguage& language = root.addComponent<SurvivorLanguage>();
  SceneObject& popUp = object(scene, "RatePopup", {0, 0, 0}, &root);
  layerShade(scene, "RateShade", popUp);
  quad(object(scene, "RateBoard", {0, 0, 0}, &popUp), art.popupPanel, {20, 10, 1});
  const LabelPair title = labelPair(scene, "RateTitle", {0, 2.8f, -0.5f}, s(en.rateTitle), s(ar.rateTitle), 1.0f,
                                    kTitleGold, &popUp);
  language.addPair(&title.english->object(), &title.arabic->object());
  for (int i = 1; i <= 5; ++i) {
    const float x = (i - 3) * 2.6f;
    SceneObject& star = object(scene, "Star" + std::to_string(i), {x, 0.3f, -0.5f}, &popUp);
    quad(star, art.starDim, {2.2f, 2.2f, 1});
    star.addComponent<engine::Button>().onClick = [&rate, i] { rate.RateUs(i); };
    // Lit over the unlit one, the same size (the child's scale is the parent's share).
    SceneObject& lit = object(scene, "StarYellow" + std::to_string(i), {0, 0, -0.1f}, &star);
    quad(lit, art.starLit, {1, 1, 1});
    lit.setActive(false);
    rate.starsYellow.push_back(&lit);
  }
  SceneObject& later = followingButton(scene, language, "RateLater", {0, -3.0f, -0.5f}, {6, 1.6f, 1},
                                       art.buttonBlue, en.rateLater, ar.rateLater, &popUp);
  later.getComponent<engine::Button>()->onClick = [&rate] { rate.onClickLater(); };
  rate.popUp = &popUp;
  rate.BtnLater = &later;
  rate.RateString = links::kRateUsPrefix;
  rate.Laterdelay = 2.0f;
  popUp.setActive(false);
}

// The consent question, the survivors and the ad manager that hands over to `nextScene`.
void addAdvertising(engine::Scene& scene, const char* nextScene) {
  const MenuArt& art = menuArt();
  // The question, up only at the first launch.
  SceneObject& panel = object(scene, "ConsentPanel", {0, -1.2f, 2});
  quad(object(scene, "ConsentBoard", {0, 0, 0}, &panel), art.popupPanel, {26, 13, 1});
  label(scene, "ConsentTitle", {0, 4.6f, -0.5f}, s(en.consentTitle) + "  " + s(ar.consentTitle), 1.5f, kTitleGold,
        &panel);
  label(scene, "ConsentLine1", {0, 2.7f, -0.5f}, s(en.consentLine1), 0.9f, kLabelCream, &panel);
  label(scene, "ConsentLine2", {0, 1.6f, -0.5f}, s(en.consentLine2), 0.9f, kLabelCream, &panel);
  label(scene, "ConsentLine1-Ar", {0, 0.4f, -0.5f}, s(ar.consentLine1), 0.9f, kLabelCream, &panel);
  label(scene, "ConsentLine2-Ar", {0, -0.7f, -0.5f}, s(ar.consentLine2), 0.9f, kLabelCream, &panel);
  SceneObject& accept = bilingualButton(scene, "ConsentAccept", {-6, -3.2f, -0.5f}, {11, 2.0f, 1}, art.buttonGreen,
                                        en.consentAccept, ar.consentAccept, &panel);
  SceneObject& reject = bilingualButton(scene, "ConsentReject", {6, -3.2f, -0.5f}, {11, 2.0f, 1}, art.buttonBlue,
                                        en.consentReject, ar.consentReject, &panel);
  SceneObject& policy = bilingualButton(scene, "ConsentPrivacy", {0, -5.5f, -0.5f}, {11, 1.5f, 1}, art.buttonGrey,
                                        en.privacyPolicy, ar.privacyPolicy, &panel);
  accept.getComponent<engine::Button>()->onClick = [] {
    if (AdsManager::instance) AdsManager::instance->AcceptConsent();
  };
  reject.getComponent<engine::Button>()->onClick = [] {
    if (AdsManager::instance) AdsManager::instance->RejectConsent();
  };
  policy.getComponent<engine::Button>()->onClick = [] {
    if (AdsManager::instance) AdsManager::instance->readPrivacyPolicy();
  };

  // Survivors, made before the ad manager so that its rewards find them.
  addPopups(scene);
  addRatingPrompt(scene);

  SceneObject& adsObject = object(scene, "AdsManager", {0, 0, 0});
  AdsManager& ads = adsObject.addComponent<AdsManager>();
  ads.adsConcentPopup = &panel;
  ads.nextSceneName = nextScene;
  ads.privacyPolicy = links::kPrivacyPolicy;
  ads.placementBannerId = ads::settings::kPlacementBannerId;
  ads.placementInterstitialId = ads::settings::kPlacementInterstitialId;
  ads.placementRewardedId = ads::settings::kPlacementRewardedId;
  ads.videoServiceId = ads::settings::kVideoServiceGameId;
  ads.isTesting = ads::settings::kVideoServiceTestMode;
  ads.requestRewardedOn = true;
  // The menu's banner stands in the free top-left corner, clear of every button.
  ads._requestBannerPosition = ads::RequestBannerPosition::TopLeft;
  ads.placementRewardedOn = true;
}

}  // namespace

void buildConsentScene(engine::Scene& scene) {
  screenFrame(scene);
  quad(object(scene, "Logo", {0, 8.0f, 5}), menuArt().logo, {4, 4, 1});
  addAdvertising(scene, scene::kSplash);
}

void buildAdsTestingScene(engine::Scene& scene) {
  const MenuArt& art = menuArt();
  screenFrame(scene);
  // Opened straight from the command line, the screen brings its own ad manager (and asks for
  // consent first on a fresh profile); it stays on this screen after the answer.
  if (!AdsManager::instance) addAdvertising(scene, "");
  SceneObject& controller = object(scene, "AdsTesting", {0, 0, 0});
  AdsTesting& testing = controller.addComponent<AdsTesting>();
  testing.rewardedConfirmed = &label(scene, "rewardedConfirmed", {0, 8.4f, 2}, "Rewards are reported here", 1.0f);
  struct Entry {
    const char* name;
    const char* caption;
    void (AdsTesting::*action)();
  };
  const Entry entries[] = {
      {"PlacementInterstitial", "PLACEMENT INTERSTITIAL", &AdsTesting::placementInterstitial},
      {"RequestBanner", "REQUEST BANNER", &AdsTesting::requestBanner},
      {"PlacementBanner", "PLACEMENT BANNER", &AdsTesting::placementBanner},
      {"RequestInterstitial", "REQUEST INTERSTITIAL", &AdsTesting::requestInterstitial},
      {"VideoAd", "VIDEO SERVICE VIDEO", &AdsTesting::videoAd},
      {"RequestRewarded", "REQUEST REWARDED", &AdsTesting::requestRewarded},
      {"VideoRewarded", "VIDEO SERVICE REWARDED", &AdsTesting::videoRewarded},
      {"PlacementRewarded", "PLACEMENT REWARDED", &AdsTesting::placementRewarded},
  };
  for (int i = 0; i < 8; ++i) {
    const Vec3 at{i < 4 ? -8.5f : 8.5f, 5.0f - (i % 4) * 3.4f, 2};
    std::vector<SceneObject*> eng, arab;
    SceneObject& b = button(scene, entries[i].name, at, {15, 2.4f, 1}, art.buttonGold, entries[i].caption, "", eng, arab);
    const Entry e = entries[i];
    b.getComponent<engine::Button>()->onClick = [&testing, e] { (testing.*e.action)(); };
  }
  // A paid reward from end to end: 50 coins through the video service and the "complete" popup.
  std::vector<SceneObject*> eng, arab;
  SceneObject& gold = button(scene, "VideoRewardedGold", {0, -8.4f, 2}, {15, 2.4f, 1}, art.buttonGreen,
                             "GOLD 50 · VIDEO SERVICE", "", eng, arab);
  gold.getComponent<engine::Button>()->onClick = [] {
    if (AdsManager::instance) AdsManager::instance->ShowRewardedAd("gold", 50);
  };
}

}  // namespace scenes
