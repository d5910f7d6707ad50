// carrom: the program. Parses the command line, sets up the engine's services and runs the
// frame loop in a window or headless.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/headless/headless_runner.h"
#include "engine/prefs/preference_store.h"
#include "engine/scene/runtime.h"
#include "scenes/scene_registry.h"

#ifndef CARROM_VERSION
#define CARROM_VERSION "0.0.0"
#endif

namespace {

constexpr const char* kUsage =
    "usage: carrom [options]\n"
    "\n"
    "Plays carrom in a window. Options:\n"
    "  --profile PATH     saved profile file (default: the per-user data folder;\n"
    "                     headless runs keep the profile in memory unless this is given)\n"
    "  --scene NAME       start at the named scene\n"
    "  --headless         no window, no sound, fixed frame time of 1/60 s, as fast as it goes\n"
    "  --frames N         stop after N frames\n"
    "  --seed S           seed of the random generator (default 1)\n"
    "  --screenshot FILE  write the last drawn frame as PNG\n"
    "  --log-level L      info, warning (default), error or off\n"
    "  --help             show this text\n"
    "  --version          show the version\n";

struct Options {
  std::optional<std::string> profile;
  std::optional<std::string> scene;
  std::optional<std::string> screenshot;
  bool headless = false;
  std::optional<long long> frames;
  unsigned long long seed = 1;
  engine::LogLevel logLevel = engine::LogLevel::Warning;
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "carrom: %s (see --help)\n", message.c_str());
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
    } else if (a == "--frames") {
      o.frames = parseNumber<long long>(a, value(), 1);
    } else if (a == "--seed") {
      o.seed = parseNumber<unsigned long long>(a, value(), 0);
    } else if (a == "--log-level") {
      const std::string_view v = value();
      if (!engine::log::parseLevel(v, o.logLevel))
        fail("--log-level needs info, warning, error or off, got '" + std::string(v) + "'");
    } else {
      fail("unknown option '" + std::string(a) + "'");
    }
  }
  return o;
}

int runHeadless(engine::Runtime& runtime, const Options& options) {
  engine::HeadlessRunner runner(runtime);
  while (!runtime.device.quitRequested()) {
    if (options.frames && static_cast<long long>(runner.framesRun()) >= *options.frames) break;
    runner.runFrame();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  engine::log::setTerminalLevel(options.logLevel);
  engine::Random::global().reseed(options.seed);

  engine::Runtime runtime;
  scenes::registerAllScenes(runtime.scenes());
  const std::string first = options.scene.value_or(scenes::firstSceneName());
  if (!runtime.scenes().hasScene(first)) fail("no scene named '" + first + "'");

  if (options.profile) {
    auto store = engine::openProfile(*options.profile);
    if (!store) {
      std::fprintf(stderr, "carrom: cannot open the profile at %s\n", options.profile->c_str());
      return 1;
    }
    runtime.setPrefs(std::move(store));
  }

  if (!options.headless) {
    std::fprintf(stderr, "carrom: the window build is not available yet; use --headless\n");
    return 1;
  }
  runtime.scenes().loadNow(first);
  return runHeadless(runtime, options);
}
