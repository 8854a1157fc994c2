#pragma once
// How the computer's side plays at each difficulty. Easy and Hard change only the
// computer's choices and reach (how soon it goes for the ball, where and from how far it
// shoots and how well it places the shot, whom it passes to, how far its keeper
// stretches), never the rules of the match.

#include "progress/difficulty.h"

namespace game {

struct RivalPlay {
  float reaction = 0.05f;  // seconds a player sent after the ball stands before running
  // The chaser runs this share of the way from the ball to where he can meet it (1: right
  // there, cutting the carrier off).
  float chaseLead = 0.6f;
  float chaseSpeed = 4.6f;   // m/s before stamina and his own pace: a carrier runs at 4.5
  float dodge = 0.8f;        // how hard the carrier bends round a man in his way (0: not at all)
  float shootingRange = 20;  // the carrier never shoots from farther out than this
  // Each time a carrier has the ball he picks how far out to shoot from, between this and
  // the range: shots come from every distance, not all from the first place the rule allows.
  float shootFromNearest = 8;
  // Now and then, with the ball, he means to try from farther out, up to this.
  float longShots = 0.15f;
  float longShotRange = 28;
  float aimInsidePost = 1.0f;  // shots are aimed this far inside the post away from the keeper
  float aimError = 3;          // degrees either way a shot may leave off its aim
  // The shot's lift is chosen to bring it over the line between these heights (of its
  // centre above the grass), give or take liftError m/s.
  float heightMin = 0.4f, heightMax = 1.9f;
  float liftError = 1.0f;
  float passError = 0;       // the pass's strength is off by up to this share either way
  bool passToSpace = false;  // the pass goes to the team-mate farthest from the user's men
  float keeperReach = 1;     // the keeper's dive reach, as a share of the scene's
};

const RivalPlay& RivalPlayFor(Difficulty difficulty);

}  // namespace game
