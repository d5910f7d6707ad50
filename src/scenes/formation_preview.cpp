/*
 * Builds the preview as a small tree of quads under one returned object, so moving or hiding that
 * object carries the whole picture. Board distances and piece sizes are multiplied by a single
 * factor, which keeps the spacing true at any preview size.
 */
#include "scenes/formation_preview.h"

#include "match/board_geometry.h"
#include "match/rack_formation.h"
#include "scenes/menu_art.h"
#include "scenes/scene_kit.h"

namespace scenes {

engine::SceneObject& formationPreview(engine::Scene& scene, const std::string& name, engine::Vec3 at, float size,
                                      int formation, engine::SceneObject* parent) {
  const MenuArt& art = menuArt();
  // For example, size 4.5 gives k = 0.5, so the 3.6-unit circle is drawn 1.8 wide.
  const float k = size / kPreviewSpan;  // world units of the board to units of the preview
  engine::SceneObject& board = object(scene, name, at, parent);
  // The board lies deepest at 0.03, the circle at 0.02 and the pieces at 0, so each layer covers
  // the one behind.
  quad(object(scene, name + "-Board", {0, 0, 0.03f}, &board), 0, {size, size, 1}, engine::Color::rgb(222, 184, 120));
  // The board's centre circle, for scale.
  quad(object(scene, name + "-Circle", {0, 0, 0.02f}, &board), art.ring, {3.6f * k, 3.6f * k, 1},
       engine::Color::rgb(120, 60, 20));
  const float man = 2 * geometry::kManRadius * k;
  quad(object(scene, name + "-Queen", {0, 0, 0}, &board), art.piece, {man, man, 1}, engine::Color::rgb(220, 40, 50));
  int i = 0;
  for (const RackFormation::Spot& spot : RackFormation::menOf(formation)) {
    const engine::Color c = spot.white ? engine::Color::rgb(250, 245, 230) : engine::Color::rgb(40, 30, 25);
    quad(object(scene, name + "-Man" + std::to_string(i++), {spot.offset.x * k, spot.offset.y * k, 0}, &board),
         art.piece, {man, man, 1}, c);
  }
  return board;
}

}  // namespace scenes
