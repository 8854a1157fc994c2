#include "players/rival_play.h"

namespace game {

const RivalPlay& RivalPlayFor(Difficulty difficulty) {
  static const RivalPlay normal{};
  static const RivalPlay easy = [] {
    RivalPlay p;
    p.reaction = 0.1f;
    p.dodge = 0.6f;
    p.chaseLead = 0.5f;
    p.chaseSpeed = 4.5f;
    p.shootingRange = 22;
    p.aimInsidePost = 0.5f;
    p.aimError = 6;
    p.liftError = 2.5f;
    p.passError = 0.25f;
    p.keeperReach = 0.85f;
    return p;
  }();
  static const RivalPlay hard = [] {
    RivalPlay p;
    p.reaction = 0;
    p.shootFromNearest = 9;
    p.dodge = 1.1f;
    p.chaseLead = 0.8f;
    p.chaseSpeed = 4.65f;
    p.aimInsidePost = 1.3f;
    p.aimError = 1.5f;
    p.liftError = 0.5f;
    p.passToSpace = true;
    p.keeperReach = 1.1f;
    return p;
  }();
  switch (difficulty) {
    case Difficulty::Easy:
      return easy;
    case Difficulty::Hard:
      return hard;
    case Difficulty::Normal:
      break;
  }
  return normal;
}

}  // namespace game
