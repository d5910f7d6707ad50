// Every screen a player reaches, in English and in Arabic, in a phone's window held sideways
// (844×390, the window's pixels a page's CSS pixels; and a small 16:9 phone's 667×375, which has
// no width to spare) and in the desktop's 1280×720: every text
// is drawn at 11 px or more, stays inside the window, overlaps no other text, and a text on a
// button or a plate stays on it. The text floor is the one the program sets for such a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/platform/sdl/sdl_software_canvas.h"
#include "engine/platform/sdl/sdl_text.h"
#include "engine/render/draw_list.h"
#include "scenes/player_screens.h"

namespace fronttest {
namespace {

struct Window {
  const char* name;
  int width, height;
};
constexpr Window kWindows[] = {{"phone 844x390", 844, 390}, {"desktop 1280x720", 1280, 720}, {"small 667x375", 667, 375}};

struct PixelRect {
  float left, bottom, right, top;
  float width() const { return right - left; }
  float height() const { return top - bottom; }
  bool overlaps(const PixelRect& o, float margin) const {
    return left + margin < o.right && o.left + margin < right && bottom + margin < o.top && o.bottom + margin < top;
  }
  bool holds(const PixelRect& o, float margin) const {
    return o.left >= left - margin && o.right <= right + margin && o.bottom >= bottom - margin && o.top <= top + margin;
  }
};

// A text as drawn: its words, font size in the window's pixels and its line's box.
struct ShownText {
  std::string text;
  float fontSize;
  PixelRect box;
  float depth;
};

// A quad drawn: a plate a text stands on (a button's face, a label's box) or a panel, backdrop or
// shade over or under everything.
struct Quad {
  PixelRect box;
  float depth;
  bool plate;   // smaller than a quarter of the window
  bool opaque;  // hides what is behind it
};

class SmallWindowTextTest : public PlayerScreensTest {
 protected:
  // The line's width for a height of 1, shaped as the drawer shapes it.
  float widthPerHeight(const std::string& utf8) {
    constexpr int kProbe = 100;
    const std::vector<engine::SdlText::Run> runs = shaper.layoutLine(utf8, kProbe);
    if (runs.empty()) return 0;
    int left = runs.front().x, right = runs.front().x + runs.front().width;
    for (const engine::SdlText::Run& r : runs) {
      left = std::min(left, r.x);
      right = std::max(right, r.x + r.width);
    }
    return static_cast<float>(right - left) / kProbe;
  }

  void look(const std::string& where, const Window& w) {
    engine::DrawList list;
    runtime.collectDrawList(list);
    const engine::Camera& cam = scene().camera();
    ASSERT_EQ(cam.viewportHeight(), w.height);
    const float ppu = cam.pixelsPerUnit();
    std::vector<ShownText> texts;
    std::vector<Quad> quads;
    for (const engine::DrawItem& item : list.items) {
      if (item.color.a <= 0.05f) continue;
      const engine::Vec2 c = cam.worldToScreen({item.center.x, item.center.y, 0});
      if (item.kind == engine::DrawKind::Quad) {
        if (item.fillAmount < 1 || item.rotationRad != 0) continue;
        const float hw = std::abs(item.size.x) * ppu / 2, hh = std::abs(item.size.y) * ppu / 2;
        if (2 * hh < 4 || 2 * hw < 4) continue;
        quads.push_back({{c.x - hw, c.y - hh, c.x + hw, c.y + hh}, item.depth, 2 * hw * 2 * hh < 0.25f * w.width * w.height,
                         item.color.a >= 0.95f});
        continue;
      }
      if (item.text.find_first_not_of(' ') == std::string::npos) continue;
      const float height = item.textHeight * ppu;
      const float width = widthPerHeight(item.text) * height;
      const float left = item.align == engine::TextAlign::Left    ? c.x
                         : item.align == engine::TextAlign::Right ? c.x - width
                                                                  : c.x - width / 2;
      texts.push_back({item.text, height / engine::kLineHeightPerFontSize,
                       {left, c.y - height / 2, left + width, c.y + height / 2}, item.depth});
    }
    // A text a panel drawn in front of it covers whole is not seen (a title under a ribbon).
    texts.erase(std::remove_if(texts.begin(), texts.end(),
                               [&](const ShownText& t) {
                                 return std::any_of(quads.begin(), quads.end(), [&](const Quad& q) {
                                   return q.opaque && q.depth < t.depth && q.box.holds(t.box, 0);
                                 });
                               }),
                texts.end());
    EXPECT_FALSE(texts.empty()) << where;
    for (size_t i = 0; i < texts.size(); ++i) {
      const ShownText& t = texts[i];
      EXPECT_GE(t.fontSize, engine::kSmallestFontSize - 0.05f) << where << ": \"" << t.text << "\"";
      EXPECT_TRUE((PixelRect{0, 0, static_cast<float>(w.width), static_cast<float>(w.height)}.holds(t.box, 1)))
          << where << ": \"" << t.text << "\" leaves the window";
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const ShownText& o = texts[j];
        // A text's own shadow or glow is a copy of it a pixel or two away.
        if (o.text == t.text && std::abs(o.box.left - t.box.left) < 4 && std::abs(o.box.bottom - t.box.bottom) < 4)
          continue;
        // Lines touch by a pixel or two where their boxes' empty rows meet.
        if (!t.box.overlaps(o.box, 2)) continue;
        // A panel in front of one and behind the other (a popup over its screen) hides the one.
        const ShownText& back = t.depth > o.depth ? t : o;
        const ShownText& front = t.depth > o.depth ? o : t;
        const PixelRect both{std::max(t.box.left, o.box.left), std::max(t.box.bottom, o.box.bottom),
                             std::min(t.box.right, o.box.right), std::min(t.box.top, o.box.top)};
        const bool hidden = std::any_of(quads.begin(), quads.end(), [&](const Quad& q) {
          return q.depth < back.depth && q.depth > front.depth && q.box.holds(both, 0);
        });
        EXPECT_TRUE(hidden) << where << ": \"" << t.text << "\" overlaps \"" << o.text << "\" by "
                            << both.width() << " x " << both.height() << " px";
      }
      // What it stands on: the nearest quad behind it that holds the line's middle. On a plate
      // at least as tall as the line, the line stays on the plate.
      const Quad* on = nullptr;
      const float midX = (t.box.left + t.box.right) / 2, midY = (t.box.bottom + t.box.top) / 2;
      for (const Quad& q : quads) {
        if (q.depth <= t.depth || !q.box.holds({midX, midY, midX, midY}, 0)) continue;
        if (!on || q.depth < on->depth) on = &q;
      }
      // Nothing drawn over its ground and under the text (a bar, a picture, a button) reaches
      // into the line: a grown label keeps clear of its neighbours.
      if (on) {
        for (const Quad& q : quads) {
          if (!q.plate || q.depth >= on->depth || q.depth <= t.depth || !q.box.overlaps(t.box, 2)) continue;
          if (q.box.holds({midX, midY, midX, midY}, 0)) continue;  // a plate of its own
          const PixelRect both{std::max(t.box.left, q.box.left), std::max(t.box.bottom, q.box.bottom),
                               std::min(t.box.right, q.box.right), std::min(t.box.top, q.box.top)};
          ADD_FAILURE() << where << ": \"" << t.text << "\" runs into a picture by " << both.width() << " x "
                        << both.height() << " px";
        }
      }
      if (on && on->plate && on->box.height() >= t.box.height() * 0.9f) {
        EXPECT_TRUE(on->box.holds(t.box, 2)) << where << ": \"" << t.text << "\" ("
                                              << t.box.left << ".." << t.box.right << ", " << t.box.bottom << ".."
                                              << t.box.top << ") leaves its plate (" << on->box.left << ".."
                                              << on->box.right << ", " << on->box.bottom << ".." << on->box.top << ")";
      }
    }
  }

  engine::SdlText shaper;
};

std::vector<ScreenState> screensToLookAt() {
  std::vector<ScreenState> states = playerScreenStates();
  states.push_back({"consent", [](testsupport::RecordingStore&) {}, scene::kConsent, [](PlayerScreensTest&) {}});
  states.push_back({"menu settings", [](testsupport::RecordingStore&) {}, scene::kMenu,
                    [](PlayerScreensTest& t) { t.tap("SettingsBtn"); t.runSeconds(0.5); }});
  return states;
}

struct Case {
  Window window;
  int language;
  size_t state;
};

class EveryScreen : public SmallWindowTextTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EveryScreen, EveryTextIsReadableAndStaysInItsPlace) {
  ASSERT_TRUE(shaper.ready());
  const Case c = GetParam();
  const ScreenState state = screensToLookAt().at(c.state);
  const std::string where = std::string(c.window.name) + (c.language ? " Arabic " : " English ") + state.name;
  runtime.setViewportSize(c.window.width, c.window.height);
  runtime.setTextFloor(engine::smallestLinePixels(1));
  pubR::language_option = c.language;
  state.profile(*store);
  load(state.scene);
  state.act(*this);
  look(where, c.window);
  // By hand, to look at the screens: CARROM_TEXT_SHOTS=folder writes each one as a PNG.
  if (const char* folder = std::getenv("CARROM_TEXT_SHOTS")) {
    std::string error;
    auto canvas = engine::SdlSoftwareCanvas::create(c.window.width, c.window.height, error);
    ASSERT_TRUE(canvas) << error;
    engine::DrawList list;
    runtime.collectDrawList(list);
    canvas->draw(list, scene().camera());
    std::string file = where;
    for (char& ch : file)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    canvas->savePng(std::string(folder) + "/" + file + ".png");
  }
}

std::vector<Case> allCases() {
  std::vector<Case> cases;
  for (const Window& w : kWindows)
    for (int language : {0, 1})
      for (size_t i = 0; i < screensToLookAt().size(); ++i) cases.push_back({w, language, i});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(PhoneAndDesktop, EveryScreen, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = std::string(info.param.window.name).substr(0, std::string(info.param.window.name).find(' ')) +
                                              (info.param.language ? "_ar_" : "_en_") +
                                              screensToLookAt().at(info.param.state).name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace fronttest
