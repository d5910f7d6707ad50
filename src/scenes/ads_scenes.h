// The scenes of the adverts: the first scene (ad manager, consent question and the surviving
// popups) and the development screen of the advert kinds.
#pragma once

#include "engine/scene/scene.h"

namespace scenes {

void buildConsentScene(engine::Scene& scene);
void buildAdsTestingScene(engine::Scene& scene);

}  // namespace scenes
