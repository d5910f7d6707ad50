/*
 * Picks a random text from its list whenever the popup is enabled, keeping the old text if the
 * list is empty; one answer quits, the other hides the popup.
 */
#include "frontend/exit_popup.h"

#include "engine/core/random.h"
#include "engine/device/device.h"
#include "engine/scene/scene_object.h"

void Exit_popup::onEnable() {
  if (!showRandomDescription || !descriptionHolder || exitDescriptions.empty()) return;
  const int i = random().intExclusive(0, static_cast<int>(exitDescriptions.size()));
  descriptionHolder->text = exitDescriptions[static_cast<size_t>(i)];
}

void Exit_popup::onClickYes() { device().quit(); }

void Exit_popup::onclickNo() { object().setActive(false); }
