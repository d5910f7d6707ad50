// Room codes: what a player reads out to a friend to play online. Eight characters of an
// alphabet without the look-alikes 0/O and 1/I (32 characters, 5 bits each: 40 bits), drawn
// from the operating system's cryptographic source, so a code cannot be foreseen from the codes
// before it. Seat tokens (what lets a dropped player take their seat back) come from the same
// source.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace online {

inline constexpr std::string_view kCodeAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr size_t kCodeLength = 8;

// Fills `out` with `size` bytes from the system's cryptographic source (getrandom(2) on Linux,
// crypto.getRandomValues in the browser). False when the source failed (then nothing that needs
// secrecy may be made from `out`).
bool secureRandomBytes(void* out, size_t size);

// A fresh code, or nothing when the random source failed.
std::optional<std::string> newRoomCode();
// A fresh seat token of 32 lower-case hex characters (128 bits), or nothing.
std::optional<std::string> newSeatToken();

// The code as a player may type it: lower case and spaces or dashes allowed, folded to the
// canonical form; nothing when it cannot be a code (a wrong length or a character outside
// the alphabet, such as O or 1).
std::optional<std::string> normalizeRoomCode(std::string_view typed);

}  // namespace online
