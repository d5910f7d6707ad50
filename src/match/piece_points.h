// What the pieces and a win are worth in the Points game: the one home of these numbers, read by
// the rules, the planner's scoring and every text that names them.
#pragma once

inline constexpr int kWhiteManPoints = 10;
inline constexpr int kBlackManPoints = 5;
inline constexpr int kQueenPoints = 25;
// Coins a win against the computer earns.
inline constexpr int kWinCoins = 100;
