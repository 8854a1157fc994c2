#pragma once
// The simulator's way into a match: instead of the menus, scene 0 does what a player's
// quick friendly would (France against Brazil in their colours, the stored team name),
// brings up the long-lived managers once, and goes through the loading screen to the match.
// The same stands in for a cup's level screen.

namespace kick {
class Engine;
}

namespace kick::app {

inline constexpr const char* kQuickOpponent = "BRAZIL";
inline constexpr const char* kQuickLocalFlag = "FRANCE";
inline constexpr const char* kQuickLocalKit = "Blue";
inline constexpr const char* kQuickVisitKit = "Yellow";

// Replaces the menu scene of an engine whose content is installed. In a cup (`mode` 1 or
// 2) the match is its newest open level, selected as the level screen would.
void register_quick_match_start(Engine& engine, int mode = 0);

}  // namespace kick::app
