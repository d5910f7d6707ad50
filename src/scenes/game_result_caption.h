// GameResultCaption: the words of a result picture. Pictures carry no text, so the caption is a
// label beside the picture's renderer that follows whichever picture the renderer shows.
#pragma once

#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

class GameResultCaption final : public engine::Component {
 public:
  engine::Renderer* picture = nullptr;    // the renderer whose texture picks the caption
  engine::TextLabel* label = nullptr;     // where the caption goes
  std::vector<engine::TextureId> pictures;  // parallel lists: picture i shows caption i
  std::vector<std::string> captions;

  // On showing and every frame: the caption of the picture shown now.
  void onEnable() override;
  void update() override;

 private:
  void refresh();
};
