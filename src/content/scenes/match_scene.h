#pragma once

namespace game {
// The match scene (index 1): the pitch and its volumes, the goals, the ball, both
// teams and their keepers, the camera with the referee, the match controller and the
// HUD. The measures below are the ones the match code is written against.

}  // namespace game

namespace kick {
class Engine;
}

namespace game {

namespace match_scene {

inline constexpr int kSceneIndex = 1;
inline constexpr float kPitchY = 0.3f;          // the playing surface; feet stand here
inline constexpr float kHalfWidth = 32.0f;      // touch lines at x = ±32
inline constexpr float kHalfLength = 50.0f;     // goal lines at z = ±50
inline constexpr float kLineWidth = 0.12f;      // painted lines, centred on the boundaries
inline constexpr float kGoalHalfWidth = 3.66f;  // inside of the posts
inline constexpr float kGoalHeight = 2.44f;     // underside of the crossbar above the pitch
inline constexpr float kGoalDepth = 2.0f;       // from the line to the back of the net
inline constexpr float kPostWidth = 0.12f;
inline constexpr float kBallRadius = 0.22f;
inline constexpr float kBallMass = 7.0f;
// The ball counts as over a line once its centre is this far past it: the far edge of
// the painted line plus the ball's radius.
inline constexpr float kOverTheLine = kLineWidth / 2 + kBallRadius;
inline constexpr int kPlayersPerSide = 5;

}  // namespace match_scene

// Registers scene index 1 with the engine, and the resources it loads by path.
void register_match_scene(kick::Engine& engine);

}  // namespace game
