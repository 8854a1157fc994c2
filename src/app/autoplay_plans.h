#pragma once
// The autoplayer's plans: ways a person might play the user's side, each simple enough to
// try on thousands of matches. "mixed" is the autoplayer's own all-round play; the others
// each push one idea as far as it goes, to find a trick the computer's side has no answer to.

#include <optional>
#include <string_view>
#include <vector>

namespace game {

enum class Plan : int {
  Mixed,      // runs at goal, passes to men ahead, shoots from the edge of the area
  FarPost,    // runs for the far post, bending away from defenders, shoots inside 22 m
  FixedSpot,  // runs to one spot 21 m out in front of goal and shoots from there
  Dodge,      // runs at goal bending away from every defender near, shoots close in
  LongShot,   // shoots as soon as the goal is within 30 m
  SlideOnly,  // never shoots or passes: chases and slides into whoever has the ball
  KeepAway,   // keeps the ball away from defenders and never shoots
  Idle,       // kicks off and takes his set pieces, and otherwise leaves the stick alone
};

struct PlanInfo {
  Plan plan;
  const char* name;  // as `sim --plan` takes it
};

const std::vector<PlanInfo>& AllPlans();
const char* to_string(Plan plan);
std::optional<Plan> ParsePlan(std::string_view name);

}  // namespace game
