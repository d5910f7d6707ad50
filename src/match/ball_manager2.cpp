#include "match/ball_manager2.h"

// Kind, score log, re-tagging and out-of-play time.
const PieceRules BallManager2::kRules = {PieceKind::BlackMan, "Player Black Pocketed", true, 10.0};
