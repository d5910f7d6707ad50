#include "match/queen_manager.h"

// Kind, score log, re-tagging and out-of-play time.
const PieceRules QueenManager::kRules = {PieceKind::Queen, "", false, 8.0};
