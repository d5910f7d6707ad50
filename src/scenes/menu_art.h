// The front end's pictures (menus, set-up, pause panel), painted in code on first use and kept
// in the global TextureLibrary under "menu/..." names. Apart from the match art: opening a
// menu paints only these (the flags are shared with the match, by name).
#pragma once

#include <array>

#include "engine/render/image.h"

namespace scenes {

struct MenuArt {
  engine::TextureId backdrop = 0;     // behind every menu, 16:9
  engine::TextureId panel = 0;        // large rounded panel, slightly see-through
  engine::TextureId popupPanel = 0;   // the same, opaque: popups over a screen
  engine::TextureId buttonGold = 0;   // faces, 8:3
  engine::TextureId buttonGreen = 0;
  engine::TextureId buttonBlue = 0;
  engine::TextureId buttonRed = 0;
  engine::TextureId buttonGrey = 0;   // a button whose screen is not there yet
  engine::TextureId badge = 0;        // small red ribbon ("soon")
  engine::TextureId arrowLeft = 0;    // round arrow buttons
  engine::TextureId arrowRight = 0;
  engine::TextureId logo = 0;         // a little board, the game's emblem
  engine::TextureId coin = 0;
  engine::TextureId trophy = 0;
  engine::TextureId barTrack = 0;
  engine::TextureId barPower = 0;
  engine::TextureId barTime = 0;
  engine::TextureId ring = 0;         // glow ring behind a pressed control
  engine::TextureId starDim = 0;      // the rating prompt's five-pointed stars, unlit and lit
  engine::TextureId starLit = 0;
  engine::TextureId piece = 0;        // a plain shaded disc, tinted for the men of a formation's picture
  std::array<engine::TextureId, 21> flags{};  // by team index
  engine::TextureId neutralFlag = 0;          // for a saved team that is none of the 21
};

// Painted on the first call of the process, looked up afterwards.
const MenuArt& menuArt();

}  // namespace scenes
