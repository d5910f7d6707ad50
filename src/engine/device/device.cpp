/*
 * Passes requests on to the platform hooks and records them, so that they can be read back even
 * with no hook set. openUrl checks an address before recording or opening it.
 */
#include "engine/device/device.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

namespace engine {

void Device::keepScreenOn(bool on) {
  screenKeptOn_ = on;
  if (backend_.keepScreenOn) backend_.keepScreenOn(on);
}

bool Device::isAllowedUrl(std::string_view url) {
  if (url.size() > 2048) return false;
  // No spaces or control characters anywhere: they have no place in an address we open.
  if (std::any_of(url.begin(), url.end(), [](char c) {
        // With a signed char, UTF-8 bytes would be negative and count as control characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
      }))
    return false;
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  // Lowercased because schemes ignore case: HTTPS is accepted like https.
  std::string scheme(url.substr(0, colon));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
  // Store schemes: Google Play and the App Store.
  if (scheme == "market" || scheme == "itms-apps" || scheme == "itms-appss") return rest.size() > 2;
  return false;
}

bool Device::openUrl(const std::string& url) {
  if (!isAllowedUrl(url)) {
    log::warning("device: refused to open address \"" + url.substr(0, 200) + "\"");
    return false;
  }
  // Recorded before the hook runs, so it stays even if the hook reports failure.
  lastOpened_ = url;
  log::info("device: open " + url);
  if (backend_.openUrl) return backend_.openUrl(url);
  return true;
}

}  // namespace engine
