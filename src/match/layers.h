#pragma once
// Physics layers of the match scene.

#include <cstdint>

namespace game {

namespace match_layers {
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;  // trigger volumes: taps look straight through them
inline constexpr int kTouch = 8;          // the tappable collider of each player
// What an ordinary ray cast sees: everything but the volumes.
inline constexpr uint32_t kRaycastMask = ~(1u << kIgnoreRaycast);
}  // namespace match_layers

}  // namespace game
