#pragma once
// The simulator's way into a match: instead of the menus, scene 0 does what a player's
// quick friendly would (France against Brazil in their colours, the stored team name),
// brings up the long-lived managers once, and goes through the loading screen to the match.

namespace kick {
class Engine;
}

namespace kick::app {

inline constexpr const char* kQuickOpponent = "BRAZIL";
inline constexpr const char* kQuickLocalFlag = "FRANCE";
inline constexpr const char* kQuickLocalKit = "Blue";
inline constexpr const char* kQuickVisitKit = "Yellow";

// Replaces the menu scene of an engine whose content is installed.
void register_quick_match_start(Engine& engine);

}  // namespace kick::app
