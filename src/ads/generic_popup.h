// GenericPopup: named popups (a heading and a description on a panel) shown by name from code;
// the ad manager tells the player of a paid reward ("complete") and of a missing video ("fail")
// with it. Its object survives scene loads; the one created last is the instance.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/ui/button.h"

class GenericPopup final : public engine::Component {
 public:
  struct Popup {
    std::string popupName = "null";
    engine::SceneObject* panel = nullptr;
    engine::TextLabel* heading = nullptr;
    engine::TextLabel* description = nullptr;
    engine::AudioClip audio;
    engine::Button* btn_ok = nullptr;
    // The first is shown with the popup and removed 1 s later (the first showing only).
    std::vector<engine::SceneObject*> additionalObjs;
  };

  static inline GenericPopup* instance = nullptr;

  engine::AudioSource* startAudioSource = nullptr;
  std::vector<Popup> popups;
  // Turns the words a popup is shown with (the ad manager's English) into the display
  // language's; set by the scene that builds the popups, since the language and its text
  // tables live above this layer. Unset, the words are shown as given.
  std::function<std::string(const std::string&)> translate;

  // Shows the popup called `name` with these texts; with `DisablePopup` it closes itself after
  // 3 s. False (and an error line) when no popup has that name. Under an advert it opens as
  // soon as the advert closes.
  bool ShowPopup(const std::string& name, const std::string& heading, const std::string& description,
                 bool DisablePopup);
  void BtnOkClick(engine::SceneObject* ObjectToDisable);
  void OnPoppersDestroy(engine::SceneObject* poppers);

  // The popup of that name, or null.
  const Popup* find(const std::string& name) const;

  void awake() override;
  void onDestroy() override;
  ~GenericPopup() override;

 private:
  engine::Task hideLater(engine::SceneObject* panel);
};
