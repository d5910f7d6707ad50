// Device: what the game asks of the phone or desktop it runs on: keep the screen awake, open a
// web or store address, quit, and the application's package identifier.
//
// Only http, https and store addresses are opened; anything else (file:, javascript:, custom
// schemes, malformed text) is refused and logged, so an address from a setting can never run a
// local program or open a local file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Device {
 public:
  // Platform hooks; unset hooks do nothing (headless runs).
  struct Backend {
    std::function<void(bool)> keepScreenOn;
    std::function<bool(const std::string&)> openUrl;
  };

  void setBackend(Backend backend) { backend_ = std::move(backend); }

  // Screen sleep time-out set to "never" (true) or back to the system's (false).
  void keepScreenOn(bool on);
  bool screenKeptOn() const { return screenKeptOn_; }

  // Opens `url` if its scheme is allowed; false (and logged) otherwise.
  bool openUrl(const std::string& url);
  static bool isAllowedUrl(std::string_view url);
  const std::string& lastOpenedUrl() const { return lastOpened_; }

  // Asks the program to end after this frame.
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // The application's package identifier (a setting; store links are built from it).
  std::string packageId = "com.carromclub.carrom";

 private:
  Backend backend_;
  bool screenKeptOn_ = false;
  bool quitRequested_ = false;
  std::string lastOpened_;
};

}  // namespace engine
