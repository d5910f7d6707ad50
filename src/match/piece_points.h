// What each piece scores for the side whose turn it is when it drops; the queen's points are
// also what her return costs the side that failed to cover her.
#pragma once

inline constexpr int kWhiteManPoints = 10;
inline constexpr int kBlackManPoints = 5;
inline constexpr int kQueenPoints = 25;
