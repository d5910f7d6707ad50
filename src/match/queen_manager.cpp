#include "match/queen_manager.h"

// Points, who is credited, queen state, score log, re-tagging and out-of-play time.
const PieceRules QueenManager::kRules = {25, false, false, true, "", false, 8.0};
