#include "frontend/pub_r.h"

// The language lives in the inline static of the header; this unit keeps the class's pair of
// files together.
