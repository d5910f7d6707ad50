// What every menu screen starts from: the camera and the painted backdrop.
#pragma once

#include "engine/scene/scene.h"
#include "scenes/menu_art.h"
#include "scenes/scene_kit.h"

namespace scenes {

inline constexpr float kScreenHalfHeight = 10.8f;  // the reference view is 38.4 × 21.6 units
inline constexpr float kScreenHalfWidth = 19.2f;
inline constexpr engine::Color kTitleGold = engine::Color::rgb(255, 210, 90);
// The strip the menu screens keep free above their reference view for the advert banner (the
// banner stands at the window's top edge, 1.8 of the layer's 21.6 units tall: this strip is a
// little taller than that share of the window at every shape from 4:3 to 21:9).
inline constexpr float kBannerStripHeight = 2.0f;

// Camera and backdrop, large enough for any window shape. The camera shows the reference view
// (x within ±19.2, y within ±10.8, where screens lay themselves out) with the banner's strip
// above it, so no title or control of a menu screen is ever under the banner.
inline void screenFrame(engine::Scene& scene) {
  engine::Camera& cam = scene.camera();
  cam.center = {0, kBannerStripHeight / 2};
  cam.halfHeight = kScreenHalfHeight + kBannerStripHeight / 2;
  cam.referenceAspect = kScreenHalfWidth / cam.halfHeight;
  quad(object(scene, "Backdrop", {0, 0, 30}), menuArt().backdrop, {72, 40, 1});
}

}  // namespace scenes
