/*
 * Ties each scene name to the function that fills a scene of that name. Registration passes the
 * builders as functions and calls none of them here. The match is the one entry that goes through
 * a local wrapper, which runs two builders in turn on the same scene.
 */
#include "scenes/scene_registry.h"

#include "frontend/scene_names.h"
#include "scenes/ads_scenes.h"
#include "scenes/dev_bounce_scene.h"
#include "scenes/front_end_scenes.h"
#include "scenes/game_scene.h"
#if CARROM_ONLINE
#include "scenes/online_scenes.h"
#endif
#include "scenes/shop_scenes.h"

namespace scenes {

namespace {
// The match with its pause menu and first-match hints.
void buildMatchScene(engine::Scene& scene) {
  // The game scene comes first, so the front end is added to a scene that already holds the match.
  buildGameScene(scene);
  addMatchFrontEnd(scene);
}
}  // namespace

void registerAllScenes(engine::SceneManager& manager) {
  manager.registerScene(kDevBounceScene, buildDevBounceScene);
  manager.registerScene(scene::kConsent, buildConsentScene);
  manager.registerScene(scene::kAdsTesting, buildAdsTestingScene);
  manager.registerScene(scene::kSplash, buildSplashScene);
  manager.registerScene(scene::kMenu, buildMenuScene);
  manager.registerScene(scene::kDifficulty, buildDifficultyScene);
  manager.registerScene(scene::kConfig, buildConfigScene);
  // Registering buildGameScene directly would give a match without its pause menu and hints.
  manager.registerScene(scene::kGame, buildMatchScene);
  manager.registerScene(scene::kTournament, buildTournamentScene);
  manager.registerScene(scene::kShop, buildShopMenuScene);
  manager.registerScene(scene::kShopTeam, buildShopTeamScene);
  manager.registerScene(scene::kShopFormation, buildShopFormationScene);
  manager.registerScene(scene::kBuyCoinPack, buildCoinPackScene);
#if CARROM_ONLINE
  // Under the same switch as the include above: without CARROM_ONLINE these two names are not
  // registered.
  manager.registerScene(scene::kOnline, buildOnlineScene);
  manager.registerScene(scene::kOnlineMatch, buildOnlineMatchScene);
#endif
}

// The ad manager's scene with the consent question; it hands over to the splash.
const char* firstSceneName() { return scene::kConsent; }

}  // namespace scenes
