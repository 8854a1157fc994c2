/*
 * Steps a ball forward in fixed physics steps, under gravity, drag and bounces, until it passes a
 * vertical plane, and returns the interpolated point and time of that crossing.
 */
#include "match/ball_flight.h"

namespace game {

namespace ball_flight {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kStep = 0.02f;  // the physics step

}  // namespace

std::optional<Crossing> CrossPlane(const Flight& flight, kick::Vec3 point, kick::Vec3 normal,
                                   float within) {
  // Height is dropped, so a normal that points straight up or down leaves no plane and gives
  // nothing.
  kick::Vec3 n{normal.x, 0, normal.z};
  if (glm::length(n) < 1e-5f) return std::nullopt;
  n = glm::normalize(n);
  kick::Vec3 p = flight.from;
  kick::Vec3 v = flight.velocity;
  float side = glm::dot(p - point, n);
  if (side < 0 || glm::dot(v, n) >= 0) return std::nullopt;
  for (float t = 0; t < within; t += kStep) {
    v.y -= kGravity * kStep;
    v /= 1.0f + flight.drag * kStep;
    const kick::Vec3 next = p + v * kStep;
    const float next_side = glm::dot(next - point, n);
    if (next_side <= 0) {
      // Share of the step before the crossing: 0.3 in front and 0.1 behind gives 0.75, or 0.015 s
      // into it.
      const float f = side / (side - next_side);
      return Crossing{p + (next - p) * f, t + kStep * f};
    }
    if (glm::dot(v, n) >= 0) return std::nullopt;
    p = next;
    side = next_side;
    if (p.y < flight.ground && v.y < 0) {
      p.y = flight.ground;
      v.y = -v.y * flight.bounce;
    }
  }
  return std::nullopt;
}

}  // namespace ball_flight

}  // namespace game
