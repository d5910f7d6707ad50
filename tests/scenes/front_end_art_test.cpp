// The front end's screens paint only their own pictures: opening them never paints the match's
// board and pieces (this process opens no match). The flags they share with the match are
// painted once, under one name.
#include <gtest/gtest.h>

#include "engine/platform/headless/headless_runner.h"
#include "engine/render/image.h"
#include "engine/scene/runtime.h"
#include "frontend/scene_names.h"
#include "scenes/menu_art.h"
#include "scenes/scene_registry.h"
#include "scenes/team_flags.h"

namespace {

TEST(FrontEndArtTest, MenusPaintNoMatchArtAndShareTheFlagsByName) {
  engine::Runtime runtime;
  engine::HeadlessRunner runner(runtime);
  scenes::registerAllScenes(runtime.scenes());
  for (const char* name : {scene::kSplash, scene::kMenu, scene::kDifficulty, scene::kConfig}) {
    ASSERT_TRUE(runtime.scenes().loadNow(name)) << name;
    runner.runFrames(3);
  }
  const engine::TextureLibrary& library = engine::TextureLibrary::global();
  for (const char* matchPicture : {"game/board", "game/white-man", "game/striker", "game/background-0"})
    EXPECT_EQ(library.find(matchPicture), 0u) << matchPicture;
  const scenes::MenuArt& art = scenes::menuArt();
  for (int team = 0; team < 21; ++team) {
    EXPECT_NE(art.flags[static_cast<size_t>(team)], 0u);
    EXPECT_EQ(library.find(scenes::teamFlagName(team)), art.flags[static_cast<size_t>(team)]);
  }
}

}  // namespace
