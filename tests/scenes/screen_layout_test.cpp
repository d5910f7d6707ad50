// Every screen laid out in windows from 4:3 to 21:9: each control and each line of text is whole
// inside the window, and on the screens the menu's banner can stand over, none lies under it
// (the banner placed by the desktop networks, at the window's top-left corner).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ad_networks.h"
#include "ads/desktop_networks.h"
#include "engine/core/camera.h"
#include "engine/physics/collider.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/render/renderer.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "frontend/button_names.h"
#include "frontend/scene_names.h"
#include "match/match_fixture.h"
#include "profile/profile_keys.h"
#include "scenes/scene_registry.h"

namespace scenestest {
namespace {

struct PixelRect {
  float left, bottom, right, top;
  bool overlaps(const PixelRect& o) const {
    return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
  }
};

PixelRect pixelsOf(const engine::Camera& cam, engine::Vec3 center, engine::Vec2 size) {
  const engine::Vec2 a = cam.worldToScreen({center.x - size.x / 2, center.y - size.y / 2, 0});
  const engine::Vec2 b = cam.worldToScreen({center.x + size.x / 2, center.y + size.y / 2, 0});
  return {a.x, a.y, b.x, b.y};
}

// A control: a widget button or a tap target, with the size its face shows.
bool isControl(const engine::SceneObject& o) {
  if (o.getComponent<engine::Button>()) return true;
  const auto* box = o.getComponent<engine::BoxCollider>();
  return box && box->isTrigger && box->raycastTarget && box->enabled();
}

struct Window {
  const char* name;
  int width, height;
};
constexpr Window kWindows[] = {{"4:3", 1024, 768}, {"16:9", 1280, 720}, {"21:9", 2520, 1080}};

struct Screen {
  const char* scene;
  bool banner;  // the menu's banner may stand over it
};
constexpr Screen kScreens[] = {
    {scene::kMenu, true},         {scene::kConfig, true},        {scene::kTournament, true},
    {scene::kShop, true},         {scene::kShopTeam, true},      {scene::kShopFormation, true},
    {scene::kBuyCoinPack, true},  {scene::kDifficulty, false},   {scene::kGame, false},
};

// Controls (and the match's side panels) that keep to the window's edges: how far (a share of the window's width or height)
// their face may stand from the edges they belong to, on every window shape.
struct EdgeControl {
  const char* scene;
  const char* name;
  int horizontal, vertical;  // -1 left / bottom, +1 right / top, 0 not checked
};
constexpr EdgeControl kEdgeControls[] = {
    {scene::kMenu, "ExitBtn", 1, -1},          {scene::kMenu, "lang-option-eng", -1, -1},
    {scene::kMenu, "Btn-01", 1, 0},            {scene::kMenu, "Status_2", 1, 1},
    {scene::kConfig, "Btn-Start", 1, -1},      {scene::kConfig, "Btn-Back", -1, -1},
    {scene::kShopFormation, "Btn-Back", -1, -1}, {scene::kGame, "Player1Panel", -1, 0},
    {scene::kGame, "Player2Panel", 1, 0},
};
constexpr float kEdgeShare = 0.06f;

class ScreenLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { matchtest::resetStaticsToProcessStart(); }
};

TEST_F(ScreenLayoutTest, ControlsAndTextsAreWholeInTheWindowAndClearOfTheBanner) {
  for (const Window& w : kWindows) {
    for (const Screen& screen : kScreens) {
      SCOPED_TRACE(std::string(w.name) + " " + screen.scene);
      engine::Runtime runtime;
      engine::HeadlessRunner runner(runtime);
      ads::DesktopAdNetworks nets(runtime, ads::DesktopBehaviour::Fill);
      scenes::registerAllScenes(runtime.scenes());
      runtime.setViewportSize(w.width, w.height);
      ASSERT_TRUE(runtime.scenes().loadNow(screen.scene));
      std::unique_ptr<ads::RequestBannerView> banner;
      if (screen.banner) {
        banner = nets.createBanner("unit", ads::RequestBannerPosition::TopLeft, {});
        banner->load({});
      }
      runner.runSeconds(1.0);
      const engine::Scene& scene = *runtime.scenes().activeScene();
      const engine::Camera& cam = scene.camera();
      ASSERT_EQ(cam.viewportWidth(), w.width);

      PixelRect bannerRect{0, 0, 0, 0};
      if (screen.banner) {
        ASSERT_TRUE(nets.requestBannerShown());
        const engine::SceneObject* back = runtime.scenes().persistentScene().findByName("TestBanner-Back");
        ASSERT_NE(back, nullptr);
        const engine::Vec3 s = back->lossyScale();
        bannerRect = pixelsOf(runtime.screenLayerCamera(), back->position(), {s.x, s.y});
        // At the window's top-left corner.
        EXPECT_NEAR(bannerRect.top, static_cast<float>(w.height), 8.0f);
        EXPECT_LT(bannerRect.left, 8.0f);
      }

      const float viewW = 2 * cam.visibleHalfWidth(), viewH = 2 * cam.visibleHalfHeight();
      int controls = 0;
      for (const engine::SceneObject* o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        const engine::Vec3 s = o->lossyScale();
        const auto* text = o->getComponent<engine::TextLabel>();
        if (isControl(*o)) {
          // Shades that take every tap behind a popup are larger than any view: not controls.
          if (s.x >= viewW || s.y >= viewH) continue;
          ++controls;
          const PixelRect r = pixelsOf(cam, o->position(), {s.x, s.y});
          EXPECT_GE(r.left, -0.5f) << o->name();
          EXPECT_GE(r.bottom, -0.5f) << o->name();
          EXPECT_LE(r.right, w.width + 0.5f) << o->name();
          EXPECT_LE(r.top, w.height + 0.5f) << o->name();
          if (screen.banner) {
            EXPECT_FALSE(r.overlaps(bannerRect)) << o->name() << " is under the banner";
          }
        } else if (text && !text->text.empty()) {
          // A line's width is the font's; its height is its own: no line reaches into the
          // banner's rows, and none leaves the window at the top or the bottom.
          const PixelRect r = pixelsOf(cam, o->position(), {0, text->height * s.y});
          EXPECT_GE(r.bottom, -0.5f) << o->name();
          EXPECT_LE(r.top, w.height + 0.5f) << o->name();
          if (screen.banner) {
            EXPECT_LE(r.top, bannerRect.bottom + 0.5f) << o->name() << " is under the banner";
          }
        }
      }
      EXPECT_GT(controls, 0);

      for (const EdgeControl& e : kEdgeControls) {
        if (std::string(e.scene) != screen.scene) continue;
        const engine::SceneObject* o = scene.findByName(e.name);
        ASSERT_NE(o, nullptr) << e.name;
        const engine::Vec3 s = o->lossyScale();
        const PixelRect r = pixelsOf(cam, o->position(), {s.x, s.y});
        const float w_ = static_cast<float>(w.width), h_ = static_cast<float>(w.height);
        // Left and right within 6% of the width; the foot within 9% of the height, the top
        // within 15% (below the banner's strip).
        EXPECT_TRUE(e.horizontal >= 0 || r.left <= kEdgeShare * w_) << e.name << " left " << r.left;
        EXPECT_TRUE(e.horizontal <= 0 || r.right >= (1 - kEdgeShare) * w_) << e.name << " right " << r.right;
        EXPECT_TRUE(e.vertical >= 0 || r.bottom <= kEdgeShare * 1.5f * h_) << e.name << " bottom " << r.bottom;
        EXPECT_TRUE(e.vertical <= 0 || r.top >= (1 - kEdgeShare * 2.5f) * h_) << e.name << " top " << r.top;
      }
    }
  }
}

// The set-up's middle column (turns, rules, match time) stands clear of the two sides' boards on
// every window, in both of the modes that show both sides; a wider window moves the boards out.
TEST_F(ScreenLayoutTest, TheSetUpsMiddleColumnIsClearOfTheSidesBoards) {
  for (const Window& w : kWindows) {
    for (const int mode : {0, 1}) {
      SCOPED_TRACE(std::string(w.name) + (mode == 0 ? " one player" : " two players"));
      engine::Runtime runtime;
      engine::HeadlessRunner runner(runtime);
      scenes::registerAllScenes(runtime.scenes());
      runtime.prefs().setInt(profile::kGameMode, mode);
      runtime.setViewportSize(w.width, w.height);
      ASSERT_TRUE(runtime.scenes().loadNow(scene::kConfig));
      runner.runSeconds(0.5);
      const engine::Scene& scene = *runtime.scenes().activeScene();
      const engine::Camera& cam = scene.camera();
      const auto rectOf = [&](std::string_view name) {
        const engine::SceneObject* o = scene.findByName(std::string(name));
        EXPECT_NE(o, nullptr) << name;
        if (o == nullptr) return PixelRect{0, 0, 0, 0};
        const engine::Vec3 size = o->lossyScale();
        return pixelsOf(cam, o->position(), {size.x, size.y});
      };
      namespace names = button::config;
      const PixelRect boards[] = {rectOf("p1Board"), rectOf("p2Board")};
      for (std::string_view control : {names::kTurnsLeft, names::kTurnsRight, names::kRulesLeft, names::kRulesRight,
                                       names::kTimeLeft, names::kTimeRight}) {
        const PixelRect r = rectOf(control);
        for (const PixelRect& board : boards) EXPECT_FALSE(r.overlaps(board)) << control << " touches a side's board";
      }
      // Each board keeps a margin to its edge of the window.
      EXPECT_GT(boards[0].left, 0.01f * static_cast<float>(w.width));
      EXPECT_LT(boards[1].right, 0.99f * static_cast<float>(w.width));
    }
  }
}

// The match's side panels on a wider window widen into part of the width it gains, and what
// stands on a panel stays in its middle: its buttons, the turn's glow round it and the shade
// over it. At 16:9 and narrower they are as laid out.
TEST_F(ScreenLayoutTest, MatchPanelsWidenOnAWideWindowAndKeepTheirContentsCentred) {
  float widthAt16x9 = 0;
  for (const Window& w : kWindows) {
    SCOPED_TRACE(w.name);
    engine::Runtime runtime;
    engine::HeadlessRunner runner(runtime);
    scenes::registerAllScenes(runtime.scenes());
    runtime.setViewportSize(w.width, w.height);
    ASSERT_TRUE(runtime.scenes().loadNow(scene::kGame));
    runner.runSeconds(0.5);
    const engine::Scene& scene = *runtime.scenes().activeScene();
    const engine::Camera& cam = scene.camera();
    const float spare = std::max(0.0f, cam.visibleHalfWidth() - cam.halfHeight * cam.referenceAspect);
    for (const char* side : {"Player1", "Player2"}) {
      SCOPED_TRACE(side);
      const engine::SceneObject* panel = scene.findByNameIncludingInactive(std::string(side) + "Panel");
      ASSERT_NE(panel, nullptr);
      const float width = panel->lossyScale().x;
      if (std::string(w.name) == "16:9") widthAt16x9 = width;
      EXPECT_NEAR(width, 7.6f + 0.6f * spare, 0.01f);
      // The first turn's: side 1's glow and side 2's shade show.
      int shown = 0;
      for (const char* part : {"Light", "Dim"}) {
        const engine::SceneObject* o = scene.findByNameIncludingInactive(std::string(side) + "Panel" + part);
        ASSERT_NE(o, nullptr) << part;
        if (!o->activeInHierarchy()) continue;
        ++shown;
        EXPECT_NEAR(o->position().x, panel->position().x, 0.01f) << part;
        EXPECT_GE(o->lossyScale().x, width - 0.01f) << part;
      }
      EXPECT_EQ(shown, 1);
      const char* buttonName = std::string(side) == "Player1" ? "ShootButton" : "PauseBtn";
      if (const engine::SceneObject* b = scene.findByNameIncludingInactive(buttonName)) {
        EXPECT_NEAR(b->position().x, panel->position().x, 0.01f) << buttonName;
      }
    }
  }
  EXPECT_NEAR(widthAt16x9, 7.6f, 0.01f);
}

}  // namespace
}  // namespace scenestest
