// carrom: the program. Parses the command line, sets up the engine's services and runs the
// frame loop in a window or headless.
#include <chrono>
#include <charconv>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/desktop_networks.h"
#include "engine/core/asset_cache.h"
#include "engine/core/frame_stats.h"
#include "engine/core/log.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/platform/sdl/sdl_audio.h"
#include "engine/platform/sdl/sdl_paths.h"
#include "engine/platform/sdl/sdl_software_canvas.h"
#include "engine/core/window_placement.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/runtime.h"
#include "frontend/scene_names.h"
#include "match/global_game_manager.h"
#include "play/autoplay.h"
#include "play/opponent_ai.h"
#include "play/opponent_level.h"
#include "profile/profile_keys.h"
#include "profile/profile_values.h"
#include "scenes/game_art.h"
#include "scenes/game_scene.h"
#include "scenes/scene_registry.h"
#include "tournament/tournament_autopilot.h"

#if defined(CARROM_ONLINE)
#include "online/host_port.h"
#include "online/net/headless_seat.h"
#include "scenes/online_play.h"
#endif
#if defined(__EMSCRIPTEN__)
#include "engine/core/files_written.h"
#include "engine/platform/web/web_platform.h"
#endif

#ifndef CARROM_VERSION
#define CARROM_VERSION "0.0.0"
#endif

namespace {

constexpr const char* kUsage =
    "usage: carrom [options]\n"
    "\n"
    "Plays carrom in a window. Options:\n"
    "  --profile PATH     saved profile file (default: the per-user data folder;\n"
    "                     headless and autoplay runs keep the profile in memory unless\n"
    "                     this is given)\n"
    "  --scene NAME       start at the named scene\n"
    "  --headless         no window, no sound, fixed frame time of 1/60 s, as fast as it goes\n"
    "  --frames N         stop after N frames\n"
    "  --seed S           seed of the random generator (default 1)\n"
    "  --screenshot FILE  write the last drawn frame as PNG\n"
    "  --autoplay         the computer plays side 1 too, through the same controls; started\n"
    "                     with --scene Tournament-c# it plays the whole tournament by taps\n"
    "  --matches N        with --headless --autoplay: play N matches, print one line each and a\n"
    "                     summary (wins per side, draws, pieces per shot per side), exit\n"
    "  --difficulty L     the computer's level for this run: easy, medium or hard (default: the\n"
    "                     saved choice; a tournament's round)\n"
    "  --versus L         with --headless --autoplay: side 1's level, easy (default), medium or hard\n"
    "  --plan-slice MS    the computer thinks as in the browser: its plan is worked on in the\n"
    "                     frames of its half second, at least MS milliseconds a frame (0: one\n"
    "                     shot played out a frame), on the frame's thread, the game's clock held\n"
    "                     while a plan is late; the shots and the match are the same\n"
    "  --rules R          the rules of this run's one- and two-player matches: points (the\n"
    "                     game's own) or classic (the international rules); default: the saved\n"
    "                     choice\n"
    "  --log-level L      info, warning (default), error or off\n"
    "  --ads MODE         how the desktop's test adverts behave: capped (the default in a window:\n"
    "                     at most one full-screen advert per 3 minutes of play, none before the\n"
    "                     first match or in a match's first 10 s), fill (every request shown),\n"
    "                     no-fill (the default headless), fail, slow or skip (rewarded videos\n"
    "                     end early and pay nothing); no advert ever uses the network\n"
    "  --window WxH       the window's size (default: the largest 16:9 within 90% of the\n"
    "                     display); headless, the size screenshots are drawn at\n"
    "  --fullscreen       fill the display (F11 or Alt+Enter switch at any time)\n"
    "  --renderer R       how the window is drawn: auto (default: accelerated, except where\n"
    "                     OpenGL is a software rasteriser), accelerated or software\n"
    "  --online HOST:PORT with --headless --autoplay: play a match on a carrom server, with\n"
    "                     --create (prints 'room: CODE' for the friend) or --join CODE\n"
    "  --server HOST:PORT the carrom server the menu's ONLINE plays on (default\n"
    "                     127.0.0.1:8787, carrom-server's own default)\n"
    "  --stats            at exit, print frame times (median, 99th percentile, worst),\n"
    "                     frames drawn and skipped, and peak memory\n"
    "  --help             show this text\n"
    "  --version          show the version\n";

struct Options {
  std::optional<std::string> profile;
  std::optional<std::string> scene;
  std::optional<std::string> screenshot;
  bool headless = false;
  bool autoplay = false;
  bool stats = false;
  // With autoplay from the tournament screen: the program also presses on from match to match.
  bool autoplayTournament() const { return autoplay && scene && *scene == scene::kTournament; }
  std::optional<int> matches;
  std::optional<OpponentLevel> difficulty;
  std::optional<OpponentLevel> versus;
  std::optional<int> planSliceMs;
  std::optional<RuleSet> rules;
  std::optional<long long> frames;
  unsigned long long seed = 1;
  engine::LogLevel logLevel = engine::LogLevel::Warning;
  std::optional<ads::DesktopBehaviour> ads;
  engine::RendererChoice renderer = engine::RendererChoice::Automatic;
  std::optional<std::pair<int, int>> window;  // --window WxH
  bool fullscreen = false;
  // Online play: the server, and whether this seat creates the room or joins one by its code.
  std::optional<std::string> online;
  bool onlineCreate = false;
  std::optional<std::string> onlineJoin;
  std::optional<std::string> server;  // --server: where the window's ONLINE connects
};

// One line on the standard error: "carrom: <message>".
void printError(const std::string& message) {
  std::fprintf(stderr, "carrom: %s\n", engine::log::escapeControls(message).c_str());
}

[[noreturn]] void fail(const std::string& message) {
  printError(message + " (see --help)");
  std::exit(2);
}

template <class T>
T parseNumber(std::string_view option, std::string_view text, T min) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min)
    fail(std::string(option) + " needs a whole number of at least " + std::to_string(min) + ", got '" +
         std::string(text) + "'");
  return value;
}

Options parseOptions(int argc, char** argv) {
  Options o;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    auto value = [&]() -> std::string_view {
      if (i + 1 >= args.size()) fail(std::string(a) + " needs a value");
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (a == "--version") {
      std::printf("carrom %s\n", CARROM_VERSION);
      std::exit(0);
    } else if (a == "--profile") {
      o.profile = std::string(value());
      if (o.profile->empty()) fail("--profile needs a path");
    } else if (a == "--scene") {
      o.scene = std::string(value());
    } else if (a == "--screenshot") {
      o.screenshot = std::string(value());
      if (o.screenshot->empty()) fail("--screenshot needs a file name");
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--matches") {
      o.matches = parseNumber<int>(a, value(), 1);
    } else if (a == "--difficulty" || a == "--versus") {
      const std::string_view v = value();
      const std::optional<OpponentLevel> level = opponent_level::parse(v);
      if (!level) fail(std::string(a) + " needs easy, medium or hard, got '" + std::string(v) + "'");
      (a == "--difficulty" ? o.difficulty : o.versus) = level;
    } else if (a == "--plan-slice") {
      o.planSliceMs = parseNumber<int>(a, value(), 0);
    } else if (a == "--rules") {
      const std::string_view v = value();
      if (v == "points") {
        o.rules = RuleSet::Points;
      } else if (v == "classic") {
        o.rules = RuleSet::Classic;
      } else {
        fail("--rules needs points or classic, got '" + std::string(v) + "'");
      }
    } else if (a == "--frames") {
      o.frames = parseNumber<long long>(a, value(), 1);
    } else if (a == "--seed") {
      o.seed = parseNumber<unsigned long long>(a, value(), 0);
    } else if (a == "--log-level") {
      const std::string_view v = value();
      if (!engine::log::parseLevel(v, o.logLevel))
        fail("--log-level needs info, warning, error or off, got '" + std::string(v) + "'");
    } else if (a == "--renderer") {
      const std::string_view v = value();
      if (!engine::parseRendererChoice(v, o.renderer))
        fail("--renderer needs auto, accelerated or software, got '" + std::string(v) + "'");
    } else if (a == "--window") {
      const std::string_view v = value();
      const size_t x = v.find('x');
      int w = 0, h = 0;
      const auto digits = [](std::string_view t) {
        return !t.empty() && t.size() <= 5 && t.find_first_not_of("0123456789") == std::string_view::npos;
      };
      if (x != std::string_view::npos && digits(v.substr(0, x)) && digits(v.substr(x + 1))) {
        w = std::stoi(std::string(v.substr(0, x)));
        h = std::stoi(std::string(v.substr(x + 1)));
      }
      if (w < engine::kMinWindowWidth || h < engine::kMinWindowHeight || w > 16384 || h > 16384)
        fail("--window needs WIDTHxHEIGHT, at least " + std::to_string(engine::kMinWindowWidth) + "x" +
             std::to_string(engine::kMinWindowHeight) + ", got '" + std::string(v) + "'");
      o.window = std::make_pair(w, h);
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--ads") {
      const std::string_view v = value();
      ads::DesktopBehaviour b{};
      if (!ads::parseDesktopBehaviour(v, b))
        fail("--ads needs capped, fill, no-fill, fail, slow or skip, got '" + std::string(v) + "'");
      o.ads = b;
    } else if (a == "--online") {
      o.online = std::string(value());
    } else if (a == "--create") {
      o.onlineCreate = true;
    } else if (a == "--join") {
      o.onlineJoin = std::string(value());
    } else if (a == "--server") {
      o.server = std::string(value());
      const size_t colon = o.server->rfind(':');
      if (colon == std::string::npos || colon == 0 || colon + 1 == o.server->size())
        fail("--server needs HOST:PORT, got '" + *o.server + "'");
    } else {
      fail("unknown option '" + std::string(a) + "'");
    }
  }
  if (o.matches && !(o.headless && o.autoplay)) fail("--matches goes with --headless --autoplay");
  if (o.versus && !(o.headless && o.autoplay)) fail("--versus goes with --headless --autoplay");
  if ((o.onlineCreate || o.onlineJoin) && !o.online) fail("--create and --join go with --online");
  if (o.online && o.onlineCreate == o.onlineJoin.has_value()) fail("--online needs either --create or --join CODE");
#if defined(__EMSCRIPTEN__)
  // The page has no headless run: its frame loop plays the seat (see playOnlineInBrowser).
  if (o.online && !o.autoplay) fail("--online plays by itself for now: give --autoplay");
#else
  if (o.online && !(o.headless && o.autoplay))
    fail("--online plays headless: give --headless --autoplay (a window plays online from the menu, see --server)");
#endif
  return o;
}

// Headless screenshots are drawn by the software renderer at --window's size (else 1280 × 720).
bool writeHeadlessScreenshot(engine::Runtime& runtime, const Options& options, const std::string& path) {
  std::string error;
  const auto [width, height] = options.window.value_or(std::make_pair(1280, 720));
  auto canvas = engine::SdlSoftwareCanvas::create(width, height, error);
  if (!canvas) {
    engine::log::error("screenshot: " + error);
    return false;
  }
  engine::Scene* scene = runtime.scenes().activeScene();
  if (!scene) return false;
  engine::DrawList list;
  runtime.collectDrawList(list);
  canvas->draw(list, scene->camera());
  return canvas->savePng(path);
}

// The signal (SIGTERM, SIGINT or SIGHUP) that asked the game to end, or 0. The frame loops end
// when it is set, and the game closes as its exit button does: the profile saves and closes.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void stopOnSignal(int signal) {
  if (gStopSignal != 0) {
    // Asked twice: the close itself is stuck, so the signal does what it does by default.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  gStopSignal = signal;
}

// Makes the signals a terminal, a session's end or `kill` send end the game through its frame
// loop rather than at once. SDL, started later, leaves handlers it finds in place.
void stopOnSignals() {
#if !defined(__EMSCRIPTEN__)
  struct sigaction action{};
  action.sa_handler = stopOnSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
#endif
}

bool stopAsked() { return gStopSignal != 0; }

using SteadyClock = std::chrono::steady_clock;
double secondsSince(SteadyClock::time_point t) {
  return std::chrono::duration<double>(SteadyClock::now() - t).count();
}

// The calling thread's own processor time so far (what a frame cost however busy the machine
// is); 0 where the system does not say.
double threadCpuSeconds() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) == 0) return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
#endif
  return 0;
}

int runHeadless(engine::Runtime& runtime, const Options& options, engine::FrameStats& stats) {
  engine::HeadlessRunner runner(runtime);
  if (options.window) runtime.setViewportSize(options.window->first, options.window->second);
  runtime.setTextFloor(engine::smallestLinePixels(1));
  TournamentAutopilot pilot;
  while (!runtime.device.quitRequested() && !stopAsked()) {
    if (options.frames && static_cast<long long>(runner.framesRun()) >= *options.frames) break;
    const auto begun = SteadyClock::now();
    if (options.autoplay) {
      Autoplay::ensureIn(runtime);
      if (options.autoplayTournament()) pilot.beforeFrame(runtime);
    }
    runner.runFrame();
    stats.record(secondsSince(begun), false);
  }
  if (options.screenshot && !writeHeadlessScreenshot(runtime, options, *options.screenshot)) return 1;
  return 0;
}

// When main began, for the start-up figure.
std::chrono::steady_clock::time_point gStarted;
// Logs how long after start `what` was reached (at information level: the start-up's stages).
void logStartupStage(const std::string& what) {
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - gStarted).count();
  engine::log::info("start-up: " + what + " after " + std::to_string(static_cast<int>(ms)) + " ms");
}

// Opens the game's window, then reads the first frame's pictures from the asset cache (or paints
// them). No helper thread runs before the window and its services are up: SDL's start may fork
// (D-Bus), and a child forked while another thread holds a lock (the allocator's) waits on it
// for good. Null (the reason printed) when there is no display.
// The pictures the first scene's first frame shows, in the order it draws them.
std::vector<engine::TextureId> firstScreenPictures(engine::Runtime& runtime) {
  engine::DrawList firstList;
  runtime.collectDrawList(firstList);
  std::vector<engine::TextureId> ids;
  for (const engine::DrawItem& item : firstList.items)
    if (item.texture) ids.push_back(item.texture);
  return ids;
}

std::unique_ptr<engine::SdlWindow> openGameWindow(engine::Runtime& runtime, const Options& options,
                                                  bool paintFirstPictures = true) {
  std::string error;
  engine::WindowOptions windowOptions;
  windowOptions.renderer = options.renderer;
#if !defined(__EMSCRIPTEN__)
  windowOptions.fitToDisplay = true;  // the page sizes the browser's canvas itself
#endif
  windowOptions.fullscreen = options.fullscreen;
  if (options.window) {
    windowOptions.sizeAsked = true;
    windowOptions.width = options.window->first;
    windowOptions.height = options.window->second;
  }
  std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::open(windowOptions, error);
  if (!window) {
    std::fprintf(stderr, "carrom: cannot open a window (%s); use --headless to run without one\n",
                 engine::log::escapeControls(error).c_str());
    return nullptr;
  }
  logStartupStage("window open");
  // A window draws: the next screen's pictures can be painted while this one shows.
  engine::TextureLibrary::global().setPaintsAhead(true);
  if (paintFirstPictures) {
    engine::TextureLibrary::global().paintMissing(firstScreenPictures(runtime));
    logStartupStage("first pictures ready");
  }
  return window;
}

// The game in a window, one frame at a time. The desktop's loop calls `frame` and then waits for
// the display; in the browser the page calls it once per display refresh.
class WindowGame {
 public:
  WindowGame(engine::Runtime& runtime, const Options& options, engine::FrameStats& stats,
             std::unique_ptr<engine::SdlWindow> window)
      : runtime_(runtime), options_(options), stats_(stats), window_(std::move(window)) {
    engine::SdlWindow* w = window_.get();
    runtime_.device.setBackend({[w](bool on) { w->keepScreenOn(on); },
                                [w](const std::string& url) { return w->openUrl(url); }});
  }
  // The scenes outlive the window (they go with the runtime), and their last calls to the device
  // must not reach a closed window.
  ~WindowGame() { runtime_.device.setBackend({}); }
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;

  engine::SdlWindow& window() { return *window_; }

  // Events, the game's frame and, when anything changed, drawing. False once the game is over:
  // asked to quit, the window closed, the frame count reached or no scene left.
  bool frame() {
    if (runtime_.device.quitRequested() || stopAsked()) return false;
    if (options_.frames && frames_ >= *options_.frames) return false;
    const auto begun = SteadyClock::now();
    const double cpuBegun = threadCpuSeconds();
    if (!window_->pumpEvents(runtime_.input)) return false;
    const auto now = SteadyClock::now();
    const float delta = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    if (options_.autoplay) {
      Autoplay::ensureIn(runtime_);
      if (options_.autoplayTournament()) pilot_.beforeFrame(runtime_);
    }
    runtime_.setViewportSize(window_->outputWidth(), window_->outputHeight());
    setTextFloor();
    const int loadsBefore = runtime_.scenes().loadCount();
    const auto runBegun = SteadyClock::now();
    runtime_.runFrame(delta);
    const double runSeconds = secondsSince(runBegun);
    engine::Scene* scene = runtime_.scenes().activeScene();
    if (!scene) return false;
    // A scene loaded at this frame's end is as its builder left it: its starts (the language's
    // labels shown, the match's backdrop and opponent chosen) run in the next frame. That picture
    // is not shown; the screen before stays one frame more, and the scene's first picture is
    // its started one, drawn once.
    const bool loaded = frames_ > 0 && runtime_.scenes().loadCount() != loadsBefore;
    bool drawn = false;
    const auto drawBegun = SteadyClock::now();
    if (!loaded) {
      runtime_.collectDrawList(list_);
      // Only a frame that differs from the one on screen is drawn.
      drawn = window_->presentIfChanged(list_, scene->camera());
    }
    const double drawSeconds = secondsSince(drawBegun);
    const double seconds = secondsSince(begun);
    stats_.record(seconds, drawn);
    logSceneFrame(seconds, threadCpuSeconds() - cpuBegun, runSeconds, drawSeconds);
    if (frames_ == 0) {
      const auto ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - gStarted).count();
      engine::log::info("start-up: first frame drawn after " + std::to_string(static_cast<int>(ms)) + " ms (" +
                        window_->rendererName() + ")");
      // The sound device takes a tenth of a second to find and open: the first frame is shown
      // first (no sound is due in it; the kick-off whistle comes 1.5 s in). The next frame's time
      // starts after it, so the game does not jump.
      runtime_.setAudio(engine::SdlAudioDevice::createAudioDevice());
      logStartupStage("sound open");
      last_ = SteadyClock::now();
    }
    ++frames_;
    return true;
  }

  // The frames a player feels, in the information log: the frame that loads (builds) a scene,
  // its first drawn frame, each later frame of its first seconds that took longer than a display
  // refresh and any later one that took longer than two, with the main thread's own time in it,
  // its run and its drawing, and what the drawing did (pictures uploaded, lines shaped, the
  // cached layer drawn afresh, pixels drawn).
  void logSceneFrame(double seconds, double cpuSeconds, double runSeconds, double drawSeconds) {
    constexpr double kRefresh = 1.0 / 60;
    constexpr double kWatchSeconds = 5;
    const engine::SceneManager& scenes = runtime_.scenes();
    const engine::DrawStats& now = window_->stats();
    const bool loaded = scenes.loadCount() != sceneLoads_;
    if (loaded) {
      sceneLoads_ = scenes.loadCount();
      sceneFrame_ = 0;
      sceneStarted_ = SteadyClock::now();
    } else {
      ++sceneFrame_;
    }
    if (sceneFrame_ <= 1 || (seconds > kRefresh && secondsSince(sceneStarted_) < kWatchSeconds) ||
        seconds > 2 * kRefresh) {
      char line[320];
      std::snprintf(line, sizeof line,
                    "frames: %s frame %lld%s took %.1f ms (main thread %.1f ms; run %.1f ms, draw %.1f ms; %llu uploads, "
                    "%llu lines shaped, %llu layer builds, %.2f screens of pixels)",
                    scenes.activeSceneName().c_str(), sceneFrame_,
                    loaded && frames_ > 0 ? " (built, not drawn)" : "", seconds * 1000, cpuSeconds * 1000,
                    runSeconds * 1000, drawSeconds * 1000,
                    static_cast<unsigned long long>(now.textureUploads - drawn_.textureUploads),
                    static_cast<unsigned long long>(now.textRasterisations - drawn_.textRasterisations),
                    static_cast<unsigned long long>(now.layerBuilds - drawn_.layerBuilds),
                    static_cast<double>(now.pixelsDrawn - drawn_.pixelsDrawn) /
                        std::max(1.0, static_cast<double>(window_->outputWidth()) * window_->outputHeight()));
      engine::log::info(line);
    }
    drawn_ = now;
  }

  // What is left to do once the last frame ran: the screenshot asked for. The exit code.
  int finish() {
    if (options_.screenshot && !window_->screenshot(*options_.screenshot)) return 1;
    return 0;
  }

 private:
  engine::Runtime& runtime_;
  const Options& options_;
  engine::FrameStats& stats_;
  std::unique_ptr<engine::SdlWindow> window_;
  engine::DrawList list_;
  TournamentAutopilot pilot_;
  long long frames_ = 0;
  float pixelRatio_ = 0;  // the window's, when the text floor was last set

  // The smallest text for the window's pixel ratio (it changes when the window moves to another
  // screen, or the page is zoomed), logged when it changes.
  void setTextFloor() {
    const float ratio = window_->pixelRatio();
    if (ratio == pixelRatio_) return;
    pixelRatio_ = ratio;
    runtime_.setTextFloor(engine::smallestLinePixels(ratio));
    char line[96];
    std::snprintf(line, sizeof line, "text: no line under %.1f px (%.0f px font, pixel ratio %.2f)",
                  static_cast<double>(engine::smallestLinePixels(ratio)), static_cast<double>(engine::kSmallestFontSize),
                  static_cast<double>(ratio));
    engine::log::info(line);
  }
  SteadyClock::time_point last_ = SteadyClock::now();
  // The scene the frame log watches: the load count it was loaded at, its frames and its start.
  int sceneLoads_ = 0;
  long long sceneFrame_ = 0;
  SteadyClock::time_point sceneStarted_ = SteadyClock::now();
  engine::DrawStats drawn_;  // the drawer's counts after the last frame
};

int runWindow(engine::Runtime& runtime, const Options& options, engine::FrameStats& stats) {
  std::unique_ptr<engine::SdlWindow> window = openGameWindow(runtime, options);
  if (!window) return 1;
  WindowGame game(runtime, options, stats, std::move(window));
  while (game.frame()) game.window().waitForNextFrame();
  return game.finish();
}

#if defined(__EMSCRIPTEN__)
// The browser's page draws a frame per display refresh and must get control back between
// frames, so the loop is the page's: this never returns. When the game ends (the exit button)
// the loop stops, the window closes and the profile is closed, which saves it a last time.
// The page has one thread: the first screen's pictures are painted (or read from the cache) a few
// at each display refresh before the first frame, so the page keeps answering and its loading
// line keeps moving, where painting them in one go would stop it for a second on a phone.
class FirstPicturesInSlices {
 public:
  // Paint until this long has gone in a refresh (at least one picture). Each refresh between
  // costs the page a frame of its own, so the slices are few and long rather than many.
  static constexpr double kSliceSeconds = 0.1;

  explicit FirstPicturesInSlices(std::vector<engine::TextureId> ids) : left_(std::move(ids)) {}
  // One refresh's share; true once every picture has its pixels.
  bool paintSome() {
    const engine::TextureLibrary& library = engine::TextureLibrary::global();
    const auto end = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                              std::chrono::duration<double>(kSliceSeconds));
    while (next_ < left_.size()) {
      const engine::TextureId id = left_[next_++];
      if (library.hasPixels(id)) continue;
      library.paintMissing(std::span<const engine::TextureId>(&id, 1));
      if (SteadyClock::now() >= end) break;
    }
    if (next_ < left_.size()) return false;
    if (!done_) logStartupStage("first pictures ready");
    done_ = true;
    return true;
  }

 private:
  std::vector<engine::TextureId> left_;
  size_t next_ = 0;
  bool done_ = false;
};

// The pictures and sounds made for the first frame are written to the asset cache only after
// it, one a frame: each write copies its pixels into the page's files (and from there into the
// browser's storage), together megabytes and a good part of the first frame's wait on a phone.
class CacheWritesAfterFirstFrame {
 public:
  CacheWritesAfterFirstFrame() { engine::AssetCache::global().holdStores(true); }
  // After each frame the game ran (the first one included).
  void afterFrame() {
    engine::AssetCache& cache = engine::AssetCache::global();
    if (cache.holdsStores()) {
      cache.holdStores(false);
      return;  // the first frame's own time stays its own
    }
    if (cache.heldCount() > 0) cache.writeHeld(1);
  }
};

[[noreturn]] void runInBrowser(engine::Runtime& runtime, const Options& options, engine::FrameStats& stats) {
  auto* cacheWrites = new CacheWritesAfterFirstFrame;
  std::unique_ptr<engine::SdlWindow> window = openGameWindow(runtime, options, false);
  if (!window) std::exit(1);
  auto* first = new FirstPicturesInSlices(firstScreenPictures(runtime));
  auto* game = new WindowGame(runtime, options, stats, std::move(window));
  engine::web::runFrameLoop([game, first, cacheWrites] {
                              if (!first->paintSome()) return true;
                              const bool goesOn = game->frame();
                              cacheWrites->afterFrame();
                              return goesOn;
                            },
                            [game, &runtime, &options, &stats] {
                              game->finish();
                              delete game;
                              if (options.stats) std::fputs(stats.report().c_str(), stdout);
                              runtime.setPrefs(std::make_unique<engine::MemoryPreferenceStore>());
                              engine::log::info("the game has ended");
                            });
}
#endif

#if defined(__EMSCRIPTEN__)
// `--online ... --autoplay` in the browser, which has no headless run: the page's frame loop
// plays the seat, a step per display refresh, and its lines ("room: CODE", "joined: seat N",
// "settled: ...", the result line) go to the console. Once the session is over its connection
// closes and the page stays as it is, rather than leaving as the game's own exit does.
[[noreturn]] void playOnlineInBrowser(const online::HeadlessSeatOptions& options) {
  engine::web::runFrameLoop(
      [seat = std::make_shared<online::HeadlessSeat>(options, stdout)]() mutable {
        if (seat && !seat->step()) seat.reset();
        return true;
      },
      {});
}
#endif

// The profile: the file named on the command line; otherwise, in a window, the per-user one.
// Headless runs and matches the computer plays by itself (autoplay) keep theirs in memory, so
// scripts and demonstrations never change the player's saved game.
bool openProfile(engine::Runtime& runtime, const Options& options) {
  std::string path;
  if (options.profile) {
    path = *options.profile;
  } else if (!options.headless && !options.autoplay) {
    path = engine::defaultProfilePath();
    if (path.empty()) {
      engine::log::warning("profile: kept in memory for this run");
      return true;
    }
  } else {
    return true;
  }
  std::error_code ec;
  const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
  std::string whyNot;
  auto store = engine::openProfile(path, &whyNot);
  if (!store) {
    // With nothing there before or after (a folder that cannot be made, a name too long for
    // the system), there is nothing to harm and no other game holding it: the game plays on and
    // says once that it cannot save. (A new profile the disk has no room for, or a read-only
    // one, still gets a store, which says so itself.)
    // Anything else at that name (a device, another game's profile, a file it cannot read)
    // stops the run.
    if (existed || std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
      printError(whyNot);
      return false;
    }
    printError(whyNot + "; playing on, but this run's progress cannot be saved");
    return true;
  }
  runtime.setPrefs(std::move(store));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  gStarted = std::chrono::steady_clock::now();
#if defined(SIGXFSZ)
  // A file grown past the process's size limit (`ulimit -f`) would otherwise kill the game
  // mid-write. Ignored, the write fails instead, and the profile treats it as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  const Options options = parseOptions(argc, argv);
  engine::log::setTerminalLevel(options.logLevel);
  engine::Random::global().reseed(options.seed);
  OpponentAI::levelOverride = options.difficulty;
  if (options.planSliceMs) OpponentAI::planSliceSeconds = *options.planSliceMs / 1000.0;
  GlobalGameManager::ruleSetOverride = options.rules;
  Autoplay::defaultLevel = options.versus.value_or(OpponentLevel::Easy);
#if defined(CARROM_ONLINE)
  if (options.server) scenes::OnlinePlay::setServer(*options.server);
#endif
  if (options.online) {
#if defined(CARROM_ONLINE)
    online::HeadlessSeatOptions seat;
    seat.server = *options.online;
    seat.join = options.onlineJoin;
    seat.seed = options.seed;
#if defined(__EMSCRIPTEN__)
    playOnlineInBrowser(seat);
#else
    return online::runHeadlessSeat(seat, stdout);
#endif
#else
    fail("this build has no online play");
#endif
  }
#if defined(__EMSCRIPTEN__)
  // The browser keeps files in memory: each save of the profile or the asset cache is written on
  // to its storage.
  engine::setFilesWrittenHook(engine::web::saveFilesSoon);
#endif

  // Pictures and sounds made in code are kept between runs in the per-user cache folder.
  engine::AssetCache::global().open(engine::defaultCacheFolder(),
                                    std::string("carrom ") + CARROM_VERSION + "; " + scenes::assetCacheVersion());

  engine::Runtime runtime;
  scenes::registerAllScenes(runtime.scenes());
  // A match that plays itself starts in the match; otherwise the game opens at its first scene.
  const std::string first = options.scene.value_or(options.autoplay ? scenes::kGameScene : scenes::firstSceneName());
  if (!runtime.scenes().hasScene(first)) fail("no scene named '" + first + "'");
  if (!openProfile(runtime, options)) return 1;

  engine::FrameStats stats;
  if (options.matches) {
    Autoplay::Options play;
    play.gameTime = profile::readGameTime(runtime.prefs());
    play.sideOneLevel = Autoplay::defaultLevel;
    play.sideTwoLevel = options.difficulty.value_or(OpponentLevel::Easy);
    play.rules = options.rules.value_or(RuleSet::Points);
    if (options.stats) play.frameStats = &stats;
    Autoplay::runMatches(scenes::registerAllScenes, *options.matches, options.seed, play, stdout);
    if (options.stats) std::fputs(stats.report().c_str(), stdout);
    return 0;
  }

  // From here the run holds the player's profile: a signal to end it saves and closes it first.
  // (The match series above keeps its profiles in memory and ends at once, as before.)
  stopOnSignals();

  // The desktop's advertising networks; gone before the runtime (declared after it).
  ads::DesktopAdNetworks desktopAds(
      runtime, options.ads.value_or(options.headless ? ads::DesktopBehaviour::NoFill : ads::DesktopBehaviour::Capped),
      scene::kGame);
  AdsManager::installedNetworks = desktopAds.all();

  runtime.scenes().loadNow(first);
  logStartupStage("first scene built");
#if defined(__EMSCRIPTEN__)
  if (!options.headless) runInBrowser(runtime, options, stats);
#endif
  const int code = options.headless ? runHeadless(runtime, options, stats) : runWindow(runtime, options, stats);
  if (options.stats) std::fputs(stats.report().c_str(), stdout);
  return code;
}
