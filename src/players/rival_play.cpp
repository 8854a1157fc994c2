#include "players/rival_play.h"

const RivalPlay& RivalPlayFor(Difficulty difficulty) {
  static const RivalPlay normal{};
  static const RivalPlay easy = [] {
    RivalPlay p;
    p.reaction = 0.2f;
    p.shootingRange = 22;
    p.aimError = 5;
    p.liftMax = 11;
    p.passError = 0.2f;
    p.keeperReach = 0.9f;
    return p;
  }();
  static const RivalPlay hard = [] {
    RivalPlay p;
    p.lead = 0.15f;
    p.shootingRange = 18;
    p.aimInsidePost = 1.6f;
    p.liftMin = 3.5f;
    p.liftMax = 8.5f;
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
