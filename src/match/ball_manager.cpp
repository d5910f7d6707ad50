#include "match/ball_manager.h"

// Kind, score log, re-tagging and out-of-play time.
const PieceRules BallManager::kRules = {PieceKind::WhiteMan, "Player white Pocketed", true, 10.0};
