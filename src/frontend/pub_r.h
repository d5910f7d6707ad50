// pubR: holder of the display language. It has no behaviour of its own.
#pragma once

#include "engine/scene/component.h"

class pubR final : public engine::Component {
 public:
  // 0 English, any other value Arabic. English at every launch, never saved; flipped only by the
  // main menu's language buttons.
  static inline int language_option = 0;
};
