/*
 * Keeps the one table that pairs each plan with its name; both conversions search it in order, so
 * a plan added there can be printed and parsed without further code.
 */
#include "app/autoplay_plans.h"

namespace game {

const std::vector<PlanInfo>& AllPlans() {
  static const std::vector<PlanInfo> plans = {
      {Plan::Mixed, "mixed"},        {Plan::FarPost, "far-post"},   {Plan::FixedSpot, "fixed-spot"},
      {Plan::Dodge, "dodge"},        {Plan::LongShot, "long-shot"}, {Plan::SlideOnly, "slide-only"},
      {Plan::KeepAway, "keep-away"}, {Plan::Idle, "idle"},
  };
  return plans;
}

const char* to_string(Plan plan) {
  for (const PlanInfo& p : AllPlans())
    if (p.plan == plan) return p.name;
  // Reached only by a value not in the table, such as an int cast to Plan.
  return "mixed";
}

std::optional<Plan> ParsePlan(std::string_view name) {
  for (const PlanInfo& p : AllPlans())
    if (name == p.name) return p.plan;
  return std::nullopt;
}

}  // namespace game
