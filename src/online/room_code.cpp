#include "online/room_code.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace online {

bool secureRandomBytes(void* out, size_t size) {
  // getentropy is the one call with the same meaning on both builds: on Linux it reads
  // getrandom(2) (and retries interrupted reads itself); in the browser, which has no system
  // calls, Emscripten backs it with the page's crypto.getRandomValues. It gives at most 256 bytes
  // a call.
  constexpr size_t kMostPerCall = 256;
  auto* p = static_cast<unsigned char*>(out);
  while (size > 0) {
    const size_t part = std::min(size, kMostPerCall);
    if (getentropy(p, part) != 0) return false;
    p += part;
    size -= part;
  }
  return true;
}

std::optional<std::string> newRoomCode() {
  // 5 bytes are exactly 40 bits: eight 5-bit letters, each of the 32 equally likely.
  unsigned char bytes[5];
  if (!secureRandomBytes(bytes, sizeof bytes)) return std::nullopt;
  uint64_t bits = 0;
  for (const unsigned char b : bytes) bits = (bits << 8) | b;
  std::string code(kCodeLength, ' ');
  for (size_t i = 0; i < kCodeLength; ++i) code[i] = kCodeAlphabet[(bits >> (5 * i)) & 31];
  return code;
}

std::optional<std::string> newSeatToken() {
  unsigned char bytes[16];
  if (!secureRandomBytes(bytes, sizeof bytes)) return std::nullopt;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (const unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

std::optional<std::string> normalizeRoomCode(std::string_view typed) {
  std::string code;
  for (char c : typed) {
    if (c == ' ' || c == '-') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (kCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
    code += c;
    if (code.size() > kCodeLength) return std::nullopt;
  }
  if (code.size() != kCodeLength) return std::nullopt;
  return code;
}

}  // namespace online
