#pragma once
// The scene tags the match code looks people and things up by, spelled once.

#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace kick {
class Engine;
class GameObject;
}  // namespace kick

namespace game {

namespace match_tags {
inline constexpr std::string_view kUserTeam = "PlayerTeam1";   // the user's outfield players
inline constexpr std::string_view kRivalTeam = "OponentTeam";  // the computer's outfield players
inline constexpr std::string_view kUserKeeper = "GoalKeeper";
inline constexpr std::string_view kRivalKeeper = "GoalKeeper_Oponent";
inline constexpr std::string_view kBall = "Ball";
inline constexpr std::string_view kMainCamera = "MainCamera";
inline constexpr std::string_view kSelectionMarker = "PlayerSelected";
inline constexpr std::string_view kRivalGoalLine = "Corner_Oponent";
inline constexpr std::string_view kTapTarget = "Touch";
inline constexpr std::string_view kDiveLeft = "GoalKeeper_Jump_Left";
inline constexpr std::string_view kDiveRight = "GoalKeeper_Jump_Right";

// The outfield players or keepers carrying `tag`, in the order the scene made them.
std::vector<kick::Ref<kick::GameObject>> Roster(kick::Engine& engine, std::string_view tag);

// Whose side a toucher of the ball plays on: a keeper's touch counts for its team.
bool IsUsersSide(const kick::GameObject& toucher);
bool IsRivalsSide(const kick::GameObject& toucher);
bool IsOutfieldPlayer(const kick::GameObject& o);
bool IsKeeper(const kick::GameObject& o);
}  // namespace match_tags

}  // namespace game
