#pragma once

namespace kick {
class Engine;
class GameObject;
}  // namespace kick

namespace game {

class GoalReplay;

// The screens over a match and between scenes: "Menu/LevelClearMenu",
// "Menu/LevelFailedMenu", "Menu/PauseMenu", "Menu/RateUs", "Menu/Loading" and
// "Menu/Tutorial".
void register_match_screens(kick::Engine& engine);

// The goal replay's overlay, built with the match (no template: it is part of the scene, not
// a screen that opens) and off until the replay shows it; hands `replay` its labels.
kick::GameObject& BuildGoalReplayScreen(kick::Engine& engine, GoalReplay& replay);

}  // namespace game
