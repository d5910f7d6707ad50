// A server's address as the player gives it: "HOST:PORT".
#pragma once

#include <string>

namespace online {

// "HOST:PORT" split at its last colon; false when either part is missing.
bool splitHostPort(const std::string& text, std::string& host, std::string& port);

}  // namespace online
