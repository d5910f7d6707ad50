// The match scene's pictures, painted in code once per process and kept in the global
// TextureLibrary under "game/..." names (a scene reload finds them and paints nothing).
#pragma once

#include <array>
#include <string>

#include "engine/render/image.h"

namespace scenes {

// The version of the game's pictures and sounds: the asset cache keeps entries of this version
// only. Raise it when what they are made from changes outside the code hashed below (a font, a
// table read from elsewhere).
inline constexpr const char* kArtVersion = "1";

// The asset cache's version for this build: kArtVersion and a hash, made by the build, of the
// code that paints and synthesises the cached pictures and sounds (CARROM_ART_SOURCES in
// CMakeLists.txt) and of the compiler and its flags. A build whose art code differs never reads
// another build's entries; a rebuild of the same code keeps them.
std::string assetCacheVersion();

struct GameArt {
  engine::TextureId board = 0;       // surface and frame (geometry::kSurfaceHalf, kFrameWidth)
  engine::TextureId whiteMan = 0;
  engine::TextureId blackMan = 0;
  engine::TextureId queen = 0;
  engine::TextureId striker = 0;
  engine::TextureId shadow = 0;      // soft disc, tinted black under pieces
  engine::TextureId glow = 0;        // soft disc, tinted for the pocket lights
  engine::TextureId turnRing = 0;    // ring under the striker on its side's turn
  engine::TextureId powerRing = 0;   // ring that grows with the pull
  engine::TextureId arrow = 0;       // aim arrow, pointing to +x
  engine::TextureId handle = 0;      // placement handle
  engine::TextureId marker = 0;      // small dot for the pointer markers
  engine::TextureId guideDot = 0;    // solid white dot of the aim guide, tinted where it is used
  engine::TextureId panel = 0;       // side panels
  engine::TextureId barTrack = 0;
  engine::TextureId barFill1 = 0;
  engine::TextureId barFill2 = 0;
  engine::TextureId barFillWarning = 0;  // a shot clock in its last seconds
  engine::TextureId button = 0;
  engine::TextureId buttonGreen = 0;
  engine::TextureId banner = 0;
  engine::TextureId statusPanel = 0;
  std::array<engine::TextureId, 5> results{};      // by result index, English set
  std::array<engine::TextureId, 5> resultsArab{};  // by result index, Arabic set
  std::array<engine::TextureId, 21> flags{};       // by team index
  engine::TextureId neutralFlag = 0;               // for a saved team that is none of the 21
  std::array<engine::TextureId, 21> strikerFlags{};  // the striker skinned with each flag
  std::array<engine::TextureId, 9> backgrounds{};
  std::array<engine::TextureId, 11> opponents{};
};

// The match art; painted on the first call of the process, looked up afterwards.
const GameArt& gameArt();

}  // namespace scenes
