/*
 * Polls the renderer's texture and puts the caption at its list index in the label.
 */
#include "scenes/game_result_caption.h"

void GameResultCaption::onEnable() { refresh(); }

void GameResultCaption::update() { refresh(); }

void GameResultCaption::refresh() {
  if (!picture || !label) return;
  // The first match wins; an unlisted texture leaves the label unchanged.
  for (size_t i = 0; i < pictures.size() && i < captions.size(); ++i) {
    if (pictures[i] != picture->texture) continue;
    if (label->text != captions[i]) label->text = captions[i];
    return;
  }
}
