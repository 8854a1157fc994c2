/*
 * Maps a difficulty to one of three constant parameter sets, built on the first call and returned
 * by reference for the rest of the run.
 */
#include "players/rival_play.h"

namespace game {

const RivalPlay& RivalPlayFor(Difficulty difficulty) {
  static const RivalPlay normal{};
  static const RivalPlay easy = [] {
    // Fields not assigned here keep the header's defaults, so changing a default moves this set
    // too.
    RivalPlay p;
    p.reaction = 0.3f;
    p.shootingRange = 23;
    p.aimError = 6;
    p.liftMax = 11.5f;
    p.passError = 0.25f;
    p.keeperReach = 0.85f;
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

}  // namespace game
