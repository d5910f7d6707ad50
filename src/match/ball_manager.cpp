#include "match/ball_manager.h"

#include "match/piece_points.h"

// Points, who is credited, queen state, score log, re-tagging and out-of-play time.
const PieceRules BallManager::kRules = {kWhiteManPoints, true, true, false, "Player white Pocketed", true, 10.0};
