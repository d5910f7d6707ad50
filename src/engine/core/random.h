// Random: the process's one seeded generator (`--seed`), so a run is repeatable.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  void reseed(uint64_t seed) { engine_.seed(seed); }

  // Uniform integer in [lo, hi], both ends included. Returns lo when hi < lo.
  int intInclusive(int lo, int hi);
  // Uniform integer in [lo, hi), the upper end excluded. Returns lo when hi <= lo.
  int intExclusive(int lo, int hi);
  // Uniform float in [lo, hi].
  float floatRange(float lo, float hi);

  static Random& global();

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
