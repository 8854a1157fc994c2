#pragma once
// Where a ball in flight will be: gravity, the ball's drag as the physics applies it each
// step, and bounces off the grass. Keepers judge their dives by it and the match's record
// judges shots by it.

#include <optional>

#include "platform/core/math.h"

namespace game {

namespace ball_flight {

struct Flight {
  kick::Vec3 from{0};
  kick::Vec3 velocity{0};
  float drag = 0;        // the ball body's linear drag
  float ground = 0;      // height of the ball's centre as it lies on the grass
  float bounce = 0.25f;  // share of its falling speed a bounce gives back
};

struct Crossing {
  kick::Vec3 at{0};  // the ball's centre where it crosses
  float after = 0;   // seconds from now
};

// Where the ball crosses the vertical plane through `point` facing `normal`, coming from
// the side the normal points to; nothing if it is not headed there or takes longer than
// `within` seconds.
std::optional<Crossing> CrossPlane(const Flight& flight, kick::Vec3 point, kick::Vec3 normal,
                                   float within = 3.0f);

}  // namespace ball_flight

}  // namespace game
