#include "match/ball_manager2.h"

#include "match/piece_points.h"

// Points, who is credited, queen state, score log, re-tagging and out-of-play time.
const PieceRules BallManager2::kRules = {kBlackManPoints, false, true, false, "Player Black Pocketed", true, 10.0};
