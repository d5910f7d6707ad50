// The small makers every scene builder uses: objects, quads, labels, buttons with an English
// and an Arabic caption, tap targets and tap-blocking panels.
//
// Two kinds of buttons: a widget (engine::Button, `onClick` on a completed tap) and a tap target
// (a trigger collider that ray casts find by the object's name, as the menu screens and the
// pause menu read their buttons). A button can be both.
#pragma once

#include <string>
#include <vector>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace scenes {

inline constexpr engine::Color kLabelCream = engine::Color::rgb(255, 240, 205);
inline constexpr engine::Color kCaptionBrown = engine::Color::rgb(60, 30, 10);

// A new object at a world position, or at a local position under `parent`.
engine::SceneObject& object(engine::Scene& scene, const std::string& name, engine::Vec3 position,
                            engine::SceneObject* parent = nullptr);
// Gives `o` the scale and a renderer showing `texture` (0: plain colour).
engine::Renderer& quad(engine::SceneObject& o, engine::TextureId texture, engine::Vec3 scale,
                       engine::Color color = engine::Color{});
// A centred line of text `height` world units tall.
engine::TextLabel& label(engine::Scene& scene, const std::string& name, engine::Vec3 position, const std::string& text,
                         float height, engine::Color color = kLabelCream, engine::SceneObject* parent = nullptr);
// A widget button with an English and an Arabic caption (added to the language lists). The
// captions sit under a unit-scale holder so the button's stretch does not squash them.
engine::SceneObject& button(engine::Scene& scene, const std::string& name, engine::Vec3 position, engine::Vec3 scale,
                            engine::TextureId face, const std::string& english, const std::string& arabic,
                            std::vector<engine::SceneObject*>& eng, std::vector<engine::SceneObject*>& arab,
                            engine::SceneObject* parent = nullptr, engine::Color captionColor = kCaptionBrown);
// Makes `o` a tap target: a trigger collider over its quad that ray casts find.
engine::SceneObject& makeTappable(engine::SceneObject& o);
// A tap target with a face and captions, without a widget.
engine::SceneObject& tapButton(engine::Scene& scene, const std::string& name, engine::Vec3 position, engine::Vec3 scale,
                               engine::TextureId face, const std::string& english, const std::string& arabic,
                               std::vector<engine::SceneObject*>& eng, std::vector<engine::SceneObject*>& arab,
                               engine::SceneObject* parent = nullptr, engine::Color captionColor = kCaptionBrown);
// A shade over the whole view that takes every tap and press (ray casts and widgets alike), so
// that nothing behind a popup reacts. `depth` is its z.
engine::SceneObject& blocker(engine::Scene& scene, const std::string& name, float depth, engine::Color shade,
                             engine::SceneObject* parent = nullptr);
// An English / Arabic pair of labels at the same place.
struct LabelPair {
  engine::TextLabel* english = nullptr;
  engine::TextLabel* arabic = nullptr;
};
LabelPair labelPair(engine::Scene& scene, const std::string& name, engine::Vec3 position, const std::string& english,
                    const std::string& arabic, float height, engine::Color color = kLabelCream,
                    engine::SceneObject* parent = nullptr);

}  // namespace scenes
