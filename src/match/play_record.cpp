/*
 * Follows the ball from strike to outcome and turns that into events, tallies per side and a label
 * for each goal. The latest strike or touch lives in strike_; a shot also opens shot_, which stays
 * live until Resolve reports and clears it. A keeper reaching a shot on target only marks it as
 * parried, since the ball may still go in; a later report or Tick makes it a save. Bind and
 * AddGoal belong before the first strike: without them the clock reads 0 and shots have no
 * distance or target.
 */
#include "match/play_record.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "match/tags.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace game {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kStep = 0.02f;          // the flight is followed at the physics step
constexpr float kLongestFlight = 3.0f;  // seconds; a slower ball is not a shot at goal
constexpr float kGroundBounce = 0.25f;  // the ball's bounciness averaged with the grass's
constexpr double kParryStaysOut = 1.0;  // a parry that has not gone in by then is a save
constexpr double kReboundWithin = 3.0;  // a strike this soon after a stop is a rebound

// One name per Situation in enum order, Count excluded; by_situation is numbered the same way.
constexpr const char* kSituationNames[] = {"shot",    "rebound",   "pass",  "blind pass",
                                           "dribble", "set piece", "throw", "own goal"};

// Gives -1 for someone on neither side; callers check for it before using a side as an index.
int SideOf(const kick::GameObject& o) {
  if (match_tags::IsUsersSide(o)) return PlayRecord::kUsers;
  if (match_tags::IsRivalsSide(o)) return PlayRecord::kRivals;
  return -1;
}

const char* SideName(int side) {
  return side == PlayRecord::kUsers ? "local" : "visiting";
}

float Round1(float v) {
  return std::round(v * 10.0f) / 10.0f;
}

}  // namespace

// A blind pass that a team-mate receives falls to the default and counts as an ordinary pass; only
// one that goes straight in is labelled BlindPass, by Scored.
PlayRecord::Situation PlayRecord::FedBy(Strike kind) {
  switch (kind) {
    case Strike::ThrowIn:
    case Strike::Corner:
    case Strike::GoalKick:
      return Situation::SetPiece;
    case Strike::KeeperThrow:
      return Situation::Throw;
    default:
      return Situation::Pass;
  }
}

const char* PlayRecord::to_string(Situation s) {
  const int i = static_cast<int>(s);
  return i >= 0 && i < static_cast<int>(Situation::Count) ? kSituationNames[i] : "?";
}

void PlayRecord::AddGoal(const kick::Bounds& inside, kick::Vec3 line_centre, bool users_goal) {
  goals_.push_back({inside, line_centre, users_goal});
}

double PlayRecord::Now() const {
  return engine_ ? engine_->time().scene_time() : 0.0;
}

const PlayRecord::Goal* PlayRecord::GoalOf(int attacking_side) const {
  // The user's side attacks the computer's goal and the other way round.
  for (const Goal& goal : goals_)
    if (goal.users_goal == (attacking_side == kRivals)) return &goal;
  // Without a matching goal a shot keeps distance 0 and counts as off target.
  return nullptr;
}

// Steps the ball's centre along its flight until it crosses the plane of the mouth, stops moving
// towards it or runs out of time; the last two count as a miss.
bool PlayRecord::HeadsIn(const kick::Bounds& goal, kick::Vec3 p, kick::Vec3 v, float drag) const {
  const kick::Vec3 lo = goal.min(), hi = goal.max();
  // The mouth is the face of the goal's inside that looks at the pitch.
  const float mouth = std::abs(lo.z) < std::abs(hi.z) ? lo.z : hi.z;
  // A goal spanning z 50 to 52 has its mouth at 50 and toward +1; one from -52 to -50 has -50 and
  // -1. Multiplying by toward lets the same tests serve both ends.
  const float toward = mouth > 0 ? 1.0f : -1.0f;
  const float ground = lo.y + ball_radius_;
  for (float t = 0; t < kLongestFlight; t += kStep) {
    if (v.z * toward <= 0) return false;
    v.y -= kGravity * kStep;
    // Dividing slows the ball without ever reversing it, however strong the drag.
    v /= 1.0f + drag * kStep;
    const kick::Vec3 next = p + v * kStep;
    if ((next.z - mouth) * toward >= 0) {
      // The share of this step at which the plane is crossed: from z 49.8 to 50.3 with the mouth
      // at 50 it is 0.4.
      const float f = (mouth - p.z) / (next.z - p.z);
      const kick::Vec3 at = p + (next - p) * f;
      return at.x > lo.x && at.x < hi.x && at.y < hi.y;
    }
    p = next;
    if (p.y < ground && v.y < 0) {
      p.y = ground;
      v.y = -v.y * kGroundBounce;
    }
  }
  return false;
}

void PlayRecord::Struck(kick::GameObject& by, Strike kind, kick::Vec3 from, kick::Vec3 velocity,
                        float drag) {
  // The earlier shot is closed before shot_ can be overwritten. A parried ball that is struck
  // again did stay out, so it is a save.
  if (shot_.live) shot_.parried ? ConfirmSave() : Resolve("short");
  // A player striking the ball he had from a team-mate carries on what fed him.
  const Strike fed =
      strike_.kind == Strike::Touch && strike_.by.get() == &by ? strike_.fedBy : Strike::None;
  strike_ = {kind, &by, by.name(), SideOf(by), Now(), fed};
  if (kind != Strike::Shot || strike_.side < 0) return;
  ++sides_[strike_.side].shots;
  shot_ = {};
  shot_.live = true;
  shot_.side = strike_.side;
  shot_.shooter = strike_.name;
  if (const Goal* goal = GoalOf(strike_.side)) {
    const kick::Vec3 centre = goal->line_centre;
    shot_.distance = glm::length(kick::Vec2(centre.x - from.x, centre.z - from.z));
    shot_.on_target = HeadsIn(goal->inside, from, velocity, drag);
  }
  // Kept apart from shot_, which Resolve clears before Scored needs the distance.
  strike_distance_ = shot_.distance;
}

void PlayRecord::Touched(kick::GameObject& by) {
  if (!match_tags::IsOutfieldPlayer(by)) return;
  if (shot_.live) shot_.parried ? ConfirmSave() : Resolve("blocked");
  // Further contact by the same player keeps the first touch's time and feed; recording it anew
  // would lose the pass he received.
  if (strike_.kind == Strike::Touch && strike_.by.get() == &by) return;
  const int side = SideOf(by);
  // A ball struck a moment ago that comes off a defender is still the striker's.
  const bool deflection = strike_.kind != Strike::Touch && strike_.kind != Strike::None &&
                          strike_.side >= 0 && strike_.side != side &&
                          Now() - strike_.at < kDeflectionWithin;
  // A shot that comes off a defender after 0.3 seconds still belongs to the striker. From 0.5
  // seconds on the touch replaces the strike, and a goal from it is an own goal.
  if (deflection) return;
  const bool from_mate =
      strike_.side == side && strike_.by.get() != &by && Now() - strike_.at < kReceivedWithin;
  // A team-mate's shot or loose touch feeds nothing. A pass at 10 s touched at 12 s does, and
  // Struck carries it on, so the receiver's goal is labelled Pass.
  Strike fed = Strike::None;
  if (from_mate && strike_.kind != Strike::Touch && strike_.kind != Strike::Shot &&
      strike_.kind != Strike::None)
    fed = strike_.kind;
  strike_ = {Strike::Touch, &by, by.name(), side, Now(), fed};
}

void PlayRecord::KeeperReached(kick::GameObject& keeper, bool gathered) {
  const int side = SideOf(keeper);
  if (side < 0) return;
  if (shot_.live && shot_.side != side) {
    // Only the first contact counts; another must not restart the wait that Tick measures from
    // parried_at.
    if (shot_.parried) return;
    if (!shot_.on_target) return Resolve("wide");
    shot_.parried = true;
    shot_.parried_at = Now();
    shot_.keeper = keeper.name();
    shot_.gathered = gathered;
    stopped_at_[shot_.side] = Now();
  } else if (strike_.side >= 0 && strike_.side != side) {
    stopped_at_[strike_.side] = Now();
  }
}

void PlayRecord::WentOut(kick::Vec3 at) {
  if (!shot_.live) return;
  if (shot_.parried) return ConfirmSave();
  const Goal* goal = GoalOf(shot_.side);
  Resolve(goal && at.y > goal->inside.max().y ? "over" : "wide");
}

void PlayRecord::Tick() {
  if (shot_.live && shot_.parried && Now() - shot_.parried_at > kParryStaysOut) ConfirmSave();
}

PlayRecord::Situation PlayRecord::Scored(bool users_scored) {
  const int side = users_scored ? kUsers : kRivals;
  // A parried shot that is still live ends as a goal here, not as a save.
  if (shot_.live) Resolve(shot_.side == side ? "goal" : "own goal");

  Situation how = Situation::Dribble;
  // With a stop at 40 s, a strike at 42 s is a rebound, while one at 39 s or 43.5 s is not.
  const bool soon_after_stop =
      strike_.at >= stopped_at_[side] && strike_.at - stopped_at_[side] <= kReboundWithin;
  if (strike_.side >= 0 && strike_.side != side) {
    how = Situation::OwnGoal;
  } else {
    switch (strike_.kind) {
      case Strike::Shot:
      case Strike::Touch:
        if (soon_after_stop)
          how = Situation::Rebound;
        else if (strike_.fedBy != Strike::None)
          how = FedBy(strike_.fedBy);
        else
          how = strike_.kind == Strike::Shot ? Situation::Shot : Situation::Dribble;
        break;
      case Strike::Pass:
      case Strike::BlindPass:
      case Strike::ThrowIn:
      case Strike::Corner:
      case Strike::GoalKick:
      case Strike::KeeperThrow:
        how = strike_.kind == Strike::BlindPass ? Situation::BlindPass : FedBy(strike_.kind);
        break;
      case Strike::None:
        break;
    }
  }
  // An own goal is tallied for the side it counts for, not the side that struck it.
  SideTally& tally = sides_[side];
  ++tally.goals;
  ++tally.by_situation[static_cast<int>(how)];
  if (strike_.kind == Strike::Shot && strike_distance_ >= kMarkFrom && strike_distance_ < kMarkTo)
    ++tally.shot_goals_from_the_mark;
  // Forgetting the strike keeps the next goal from being credited to this one's scorer.
  strike_ = {};
  strike_distance_ = 0;
  return how;
}

// The save belongs to the side facing the shooter. Its event goes out before Resolve, which
// reports the shot and empties shot_.
void PlayRecord::ConfirmSave() {
  if (engine_)
    engine_->events().emit("save", {{"side", SideName(shot_.side == kUsers ? kRivals : kUsers)},
                                    {"keeper", shot_.keeper},
                                    {"how", shot_.gathered ? "caught" : "blocked"},
                                    {"shooter", shot_.shooter},
                                    {"distance", Round1(shot_.distance)}});
  Resolve("saved");
}

void PlayRecord::Resolve(const char* outcome) {
  const std::string what = outcome;
  SideTally& tally = sides_[shot_.side];
  // This goes by the outcome, not by shot_.on_target: a shot heading in that a player blocks is
  // not counted.
  if (what == "goal" || what == "saved") ++tally.on_target;
  if (what == "saved") ++tally.saved;
  if (engine_)
    engine_->events().emit("shot", {{"side", SideName(shot_.side)},
                                    {"shooter", shot_.shooter},
                                    {"distance", Round1(shot_.distance)},
                                    {"on_target", what == "goal" || what == "saved"},
                                    {"outcome", what}});
  shot_ = {};
}

}  // namespace game
