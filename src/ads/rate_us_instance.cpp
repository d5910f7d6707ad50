/*
 * Counts occasions, opens the prompt on the one that passes the threshold, and routes the chosen
 * star count either to closing it or to the store page. The stored isRated flag ends the cycle:
 * once it is non-zero, CheckRateUS stops counting. Delayed steps run through invokeAfter, so the
 * popup changes over several frames.
 */
#include "ads/rate_us_instance.h"

#include <algorithm>

#include "ads/advert_cover.h"
#include "engine/device/device.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"

void RateUs_instance::awake() {
  if (instance && instance != this) {
    scene().destroy(object());
    return;
  }
  instance = this;
  if (!object().parent()) scenes().markSurvivor(object());
}

// The comparison keeps a destroyed duplicate from clearing the pointer to the first one.
void RateUs_instance::onDestroy() {
  if (instance == this) instance = nullptr;
}

RateUs_instance::~RateUs_instance() {
  if (instance == this) instance = nullptr;
}

bool RateUs_instance::CheckRateUS() {
  if (prefs().getInt(isRated) != 0) return false;
  ++rateUScount;
  // With displayPopupAfter at 3, calls one to three return false; the fourth resets the count and
  // goes on.
  if (rateUScount <= displayPopupAfter) return false;
  rateUScount = 0;
  // Under an advert the prompt waits for it to close (and LATER's delay starts only then).
  if (ads::advertCovers(*this)) startTask(ads::afterAdvert(*this, [this] { openPrompt(); }));
  else openPrompt();
  return true;
}

void RateUs_instance::openPrompt() {
  // Checked again because a rating may have been stored while the prompt waited for an advert.
  if (prefs().getInt(isRated) != 0) return;
  if (popUp) popUp->setActive(true);
  if (BtnLater) BtnLater->setActive(false);
  invokeAfter("enableLater", Laterdelay, [this] { enableLater(); });
}

void RateUs_instance::RateUs(int stars) {
  const int lit = std::clamp(stars, 0, static_cast<int>(starsYellow.size()));
  for (int i = 0; i < lit; ++i)
    if (starsYellow[i]) starsYellow[i]->setActive(true);
  // With allowedStars at 5, four stars only close the popup and isRated stays unset, so later
  // occasions still count.
  if (stars < allowedStars) {
    if (popUp) popUp->setActive(false);
    return;
  }
  SetGameAsRated();
  invokeAfter("openUrl", Ratedelay, [this] { openUrl(); });
}

// Unlike RateUs, this leaves isRated unset until the delayed openUrl runs.
void RateUs_instance::btnRateClick(int stars) {
  if (popUpAnimation) popUpAnimation->setEnabled(true);
  if (stars < allowedStars) {
    if (popUp) popUp->setActive(false);
    return;
  }
  invokeAfter("openUrl", Ratedelay, [this] { openUrl(); });
}

void RateUs_instance::onClickLater() {
  if (popUp) popUp->setActive(false);
}

void RateUs_instance::enableLater() {
  if (BtnLater) BtnLater->setActive(true);
}

void RateUs_instance::openUrl() {
  SetGameAsRated();
  // The two strings are joined as they are, so RateString must end with any separator needed.
  device().openUrl(RateString + device().packageId);
  if (popUp) popUp->setActive(false);
}

void RateUs_instance::SetGameAsRated() {
  if (popUp) popUp->setActive(false);
  prefs().setInt(isRated, 1);
}

void RateUsOccasion::start() {
  if (RateUs_instance::instance) RateUs_instance::instance->CheckRateUS();
}
