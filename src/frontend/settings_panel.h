// SettingsPanel: the main menu's settings. Sound on or off (saved under "Sound": 1 on, 0 off; the
// popups play their sound only for a saved 1, as always), quick turns (saved under "QuickTurns",
// 1 on) and the aim guide (saved under "HideAimGuide", 1 hidden; absent shows it), and the
// display language. Each toggle is saved the moment it is pressed; the sound takes effect at
// once.
#pragma once

#include <functional>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

class SettingsPanel final : public engine::Component {
 public:
  // One toggle's button: its face and its caption in both languages.
  struct Toggle {
    engine::Renderer* face = nullptr;
    engine::TextLabel* english = nullptr;
    engine::TextLabel* arabic = nullptr;
  };

  // Scene settings.
  engine::SceneObject* panel = nullptr;  // shown by `open`, hidden by `close`
  Toggle sound, quickTurns, aimGuide;
  Toggle language;  // captioned with the language on screen
  engine::TextureId onFace = 0;
  engine::TextureId offFace = 0;
  // Called after the language switched (the menu shows its language button to match).
  std::function<void()> onLanguageChanged;
  // The toggles' buttons stand at x = toggleX (local) beside their captions in English, and at
  // -toggleX in Arabic, which reads from the right (the Arabic captions stand on the right).
  std::vector<engine::SceneObject*> toggleButtons;
  float toggleX = 0;

  // The saved sound applied to the master volume; the panel closed.
  void awake() override;
  // The buttons on the side the display language reads from.
  void update() override;

  void open();
  void close();
  void toggleSound();
  void toggleQuickTurns();
  void toggleAimGuide();
  void switchLanguage();

  // What the toggles show now.
  bool soundShownOn() const;
  bool quickTurnsShownOn() const;
  bool aimGuideShownOn() const;

 private:
  void refresh();
  void placeToggles();
  void show(Toggle& toggle, bool on);
};
