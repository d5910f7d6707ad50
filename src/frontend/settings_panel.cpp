/*
 * Shows and changes the settings without keeping its own copy of them. Each toggle method reads
 * the present state from the preferences, writes the opposite and calls refresh, which redraws
 * every caption and on/off face from the saved values. The language is held in
 * pubR::language_option instead, and update moves the toggle buttons to match it each frame.
 */
#include "frontend/settings_panel.h"

#include "engine/audio/audio_device.h"
#include "engine/prefs/preference_store.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"
#include "frontend/pub_r.h"
#include "frontend/texts.h"

namespace {
void setActiveIf(engine::SceneObject* o, bool active) {
  if (o && o->activeSelf() != active) o->setActive(active);
}
void setText(engine::TextLabel* label, std::string_view text) {
  if (label && label->text != text) label->text = std::string(text);
}
}  // namespace

void SettingsPanel::awake() {
  audio().setMasterVolume(profile::soundVolume(prefs()));
  setActiveIf(panel, false);
  refresh();
}

void SettingsPanel::update() { placeToggles(); }

void SettingsPanel::placeToggles() {
  const float x = pubR::language_option != 0 ? -toggleX : toggleX;
  for (engine::SceneObject* b : toggleButtons) {
    if (!b) continue;
    engine::Vec3 at = b->localPosition();
    if (at.x == x) continue;
    at.x = x;
    b->setLocalPosition(at);
  }
}

void SettingsPanel::open() {
  // Captions and positions are set before the panel appears, so it never opens with an old state
  // or on the wrong side.
  refresh();
  placeToggles();
  setActiveIf(panel, true);
}

void SettingsPanel::close() { setActiveIf(panel, false); }

bool SettingsPanel::soundShownOn() const { return profile::soundOn(prefs()); }
bool SettingsPanel::quickTurnsShownOn() const { return profile::readInt(prefs(), profile::kQuickTurns) == 1; }
// The key stores the opposite of what is shown: a missing key reads as 0, which means the guide is
// on.
bool SettingsPanel::aimGuideShownOn() const { return profile::readInt(prefs(), profile::kHideAimGuide) != 1; }

void SettingsPanel::toggleSound() {
  const bool on = !soundShownOn();
  prefs().setInt(profile::kSound, on ? 1 : 0);
  audio().setMasterVolume(on ? 1.0f : 0.0f);
  refresh();
}

void SettingsPanel::toggleQuickTurns() {
  prefs().setInt(profile::kQuickTurns, quickTurnsShownOn() ? 0 : 1);
  refresh();
}

void SettingsPanel::toggleAimGuide() {
  // Writes 1 to hide a guide that is shown now, and 0 to bring it back.
  prefs().setInt(profile::kHideAimGuide, aimGuideShownOn() ? 1 : 0);
  refresh();
}

void SettingsPanel::switchLanguage() {
  pubR::language_option = pubR::language_option == 0 ? 1 : 0;
  refresh();
  // Called last, so the listener already sees the new language.
  if (onLanguageChanged) onLanguageChanged();
}

// The language button does not pass through here, so its face keeps its texture.
void SettingsPanel::show(Toggle& toggle, bool on) {
  setText(toggle.english, on ? kEnglishTexts.on : kEnglishTexts.off);
  setText(toggle.arabic, on ? kArabicTexts.on : kArabicTexts.off);
  if (toggle.face) toggle.face->texture = on ? onFace : offFace;
}

void SettingsPanel::refresh() {
  show(sound, soundShownOn());
  show(quickTurns, quickTurnsShownOn());
  show(aimGuide, aimGuideShownOn());
  // The language button names the language on screen, in that language.
  setText(language.english, kEnglishTexts.languageName);
  setText(language.arabic, kArabicTexts.languageName);
}
