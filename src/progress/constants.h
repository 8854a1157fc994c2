#pragma once
// The choices that travel between the menu scene and the match scene, and the match-wide
// touch requests. Lives for the whole run and is never saved; what must survive a restart
// goes through PlayerPrefsManager.

#include <memory>
#include <string>

namespace kick {
struct Sprite;
}

namespace game {

struct Constants {
  Constants() = delete;

  static int CurrentMode;        // 0 friendly match (VsMode), 1 championship, 2 world cup
  static int CurrentLevel;       // selected level of the mode, 0..7; -1 once its cup is complete
  static int totalLevelsInGame;  // levels of a cup; the result screen sets 8 in modes 1 and 2
  static std::string TeamName;   // display name of the user's side
  static std::string Opponent;   // display name of the opponent
  static std::string SelectedCountry;                   // the user's country in this mode
  static std::shared_ptr<kick::Sprite> SelectedSprite;  // flag of the user's side
  static std::shared_ptr<kick::Sprite> OppositeSprite;  // flag of the opponent
  static bool showVsMode;                               // after a match, reopen the friendly screen
  static bool showChampionship;  // after a match, reopen the championship screen
  static bool showWorldCup;      // after a match, reopen the world-cup screen
  static int scenetoload;        // what the loading screen loads: 0 menus, 1 match
  static bool isGameOver;        // the match has ended; end-of-match actions ran
  static bool pass;              // the pass button was pressed
  static bool shoot;             // the shoot button was pressed
  static bool TouchingPlayer;    // a tap on a team-mate is held or just ended

  // Puts every field back to its program-start value (see RunState).
  static void reset();
};

}  // namespace game
