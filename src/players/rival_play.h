#pragma once
// How the computer's side plays at each difficulty. Normal is the game's own rules as they
// stand, every value below as they fix it; Easy and Hard change only the computer's choices
// and reach (how soon it goes for the ball, where and from how far it shoots, whom it
// passes to, how far its keeper stretches), never the rules of the match.

#include "progress/difficulty.h"

namespace game {

struct RivalPlay {
  float reaction = 0;        // seconds a player sent after the ball stands before running
  float lead = 0;            // the chaser runs at where the ball will be this much later
  float shootingRange = 20;  // the carrier shoots once this close to the goal
  float aimError = 0;        // degrees either way a shot may leave off the shooter's facing
  float aimInsidePost = 0;   // when set, shots go this far inside the post away from the keeper
  float liftMin = 4, liftMax = 10;  // the shot's upward speed
  float passError = 0;              // the pass's strength is off by up to this share either way
  bool passToSpace = false;         // the pass goes to the team-mate farthest from the user's men
  float keeperReach = 1;            // the keeper's dive reach, as a share of the scene's
};

const RivalPlay& RivalPlayFor(Difficulty difficulty);

}  // namespace game
