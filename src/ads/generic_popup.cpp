/*
 * Shows named popups: ShowPopup() looks the entry up, fills in its texts and raises its panel, or
 * waits for an advert to close and then tries again. The OK button or a timed task hides the
 * panel. awake() must have run first, since it hides the panels and wires those buttons.
 */
#include "ads/generic_popup.h"

#include "ads/advert_cover.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "profile/profile_keys.h"

void GenericPopup::awake() {
  instance = this;
  if (!object().parent()) scenes().markSurvivor(object());
  for (Popup& p : popups) {
    if (p.panel) p.panel->setActive(false);
    if (p.btn_ok) {
      engine::SceneObject* panel = p.panel;
      p.btn_ok->onClick = [panel] {
        if (panel) panel->setActive(false);
      };
    }
  }
}

void GenericPopup::onDestroy() {
  // A newer popup may have taken over instance in its own awake(), and must keep it.
  if (instance == this) instance = nullptr;
}

GenericPopup::~GenericPopup() {
  if (instance == this) instance = nullptr;
}

const GenericPopup::Popup* GenericPopup::find(const std::string& name) const {
  for (const Popup& p : popups)
    if (p.popupName == name) return &p;
  return nullptr;
}

bool GenericPopup::ShowPopup(const std::string& name, const std::string& heading, const std::string& description,
                             bool DisablePopup) {
  Popup* taken = nullptr;
  for (Popup& p : popups)
    if (p.popupName == name) {
      taken = &p;
      break;
    }
  // An entry named "null" counts as absent, so asking for it fails like an unknown name.
  if (!taken || taken->popupName == "null") {
    engine::log::error("popup " + name + " not available.");
    return false;
  }
  // Under an advert the popup waits for it to close.
  if (ads::advertCovers(*this)) {
    // The texts are copied because the caller's references may be gone by then. True here means
    // accepted, not yet shown.
    startTask(ads::afterAdvert(*this, [this, name, heading, description, DisablePopup] {
      ShowPopup(name, heading, description, DisablePopup);
    }));
    return true;
  }
  if (DisablePopup) startTask(hideLater(taken->panel));
  if (taken->heading) taken->heading->text = translate ? translate(heading) : heading;
  if (taken->description) taken->description->text = translate ? translate(description) : description;
  if (taken->panel) taken->panel->setActive(true);
  if (!taken->additionalObjs.empty()) {
    engine::SceneObject* first = taken->additionalObjs.front();
    if (first && !first->isDestroyed()) {
      first->setActive(true);
      // Removed one second later; OnPoppersDestroy() checks isDestroyed() again, since the object
      // may go sooner.
      invokeAfter("OnPoppersDestroy", 1.0, [this, first] { OnPoppersDestroy(first); });
      // Counted as unset from now on, so only the first showing has it.
      taken->additionalObjs.front() = nullptr;
    }
  }
  // Sound needs the stored setting to be exactly 1, and both a source and a clip.
  if (profile::readInt(prefs(), profile::kSound) == 1 && startAudioSource && taken->audio)
    startAudioSource->playOneShot(taken->audio);
  return true;
}

engine::Task GenericPopup::hideLater(engine::SceneObject* panel) {
  co_await engine::WaitSeconds{3.0};
  if (panel) panel->setActive(false);
}

void GenericPopup::BtnOkClick(engine::SceneObject* ObjectToDisable) {
  if (ObjectToDisable) ObjectToDisable->setActive(false);
}

void GenericPopup::OnPoppersDestroy(engine::SceneObject* poppers) {
  if (poppers && !poppers->isDestroyed()) poppers->scene().destroy(*poppers);
}
