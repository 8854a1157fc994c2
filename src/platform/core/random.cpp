#include "platform/core/random.h"

namespace kick {

float Random::range(float min, float max) {
  if (max < min) return min;
  // 24 random bits over 2^24 - 1 steps reach both ends exactly.
  constexpr uint64_t kSteps = (1u << 24) - 1;
  uint64_t bits = gen_() >> 40;
  double u = static_cast<double>(bits) / static_cast<double>(kSteps);
  return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = gen_();
  while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

}  // namespace kick
