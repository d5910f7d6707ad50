/*
 * Filters collisions by tag and sends ball contacts to the unit's own audio source.
 */
#include "play/player_collider_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/scene_object.h"
#include "frontend/tags.h"

void playerColliderManager::onCollisionEnter(const engine::Collision& collision) {
  // The null test comes first because compareTag is called through the pointer.
  if (collision.other == nullptr || collision.other->compareTag(tag::kOpponent)) return;
  if (collision.other->compareTag(tag::kBall)) PlaySfx(unitsBallHit);
}

void playerColliderManager::PlaySfx(const engine::AudioClip& _clip) {
  auto* source = object().getComponent<engine::AudioSource>();
  if (source == nullptr) return;
  source->clip = _clip;
  if (!source->isPlaying()) source->play();
}
