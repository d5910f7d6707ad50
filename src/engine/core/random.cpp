/*
 * Draws uniform numbers from a seeded engine; an empty range returns lo without advancing the
 * sequence.
 */
#include "engine/core/random.h"

namespace engine {

int Random::intInclusive(int lo, int hi) {
  if (hi < lo) return lo;
  return std::uniform_int_distribution<int>(lo, hi)(engine_);
}

int Random::intExclusive(int lo, int hi) {
  if (hi <= lo) return lo;
  return std::uniform_int_distribution<int>(lo, hi - 1)(engine_);
}

float Random::floatRange(float lo, float hi) {
  if (hi <= lo) return lo;
  // uniform_real_distribution excludes hi; the nudge makes the upper end reachable.
  const float v = std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.0f))(engine_);
  return v > hi ? hi : v;
}

Random& Random::global() {
  // Each thread gets its own generator, starting from the default seed, so reseeding affects only
  // the calling thread.
  static thread_local Random random;
  return random;
}

}  // namespace engine
