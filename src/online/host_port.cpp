/*
 * Splits at the last colon, so "a:b:80" gives "a:b" and "80"; on false, neither output is changed.
 */
#include "online/host_port.h"

namespace online {

bool splitHostPort(const std::string& text, std::string& host, std::string& port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  host = text.substr(0, colon);
  port = text.substr(colon + 1);
  return true;
}

}  // namespace online
