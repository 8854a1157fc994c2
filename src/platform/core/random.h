#pragma once
// The seedable random source: floats in a closed range, integers in a half-open one.

#include <cstdint>
#include <random>

namespace kick {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void seed(uint64_t seed) { gen_.seed(seed); }

  // Uniform in [min, max], both ends possible; min when max < min.
  float range(float min, float max);
  // Uniform in [min, max); min when max <= min.
  int range(int min, int max);
  // Uniform in [0, 1].
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace kick
