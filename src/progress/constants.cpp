/*
 * Defines the storage behind the globals shared by menus and match, and one function that puts
 * them back. The initialisers and reset() state the start values separately, so a change in one
 * must be matched in the other.
 */
#include "progress/constants.h"

namespace game {

int Constants::CurrentMode = 0;
int Constants::CurrentLevel = 0;
int Constants::totalLevelsInGame = 0;
std::string Constants::TeamName;
std::string Constants::Opponent;
std::string Constants::SelectedCountry;
std::shared_ptr<kick::Sprite> Constants::SelectedSprite;
std::shared_ptr<kick::Sprite> Constants::OppositeSprite;
bool Constants::showVsMode = false;
bool Constants::showChampionship = false;
bool Constants::showWorldCup = false;
int Constants::scenetoload = 0;
bool Constants::isGameOver = false;
bool Constants::pass = false;
bool Constants::shoot = false;
bool Constants::TouchingPlayer = false;

void Constants::reset() {
  CurrentMode = 0;
  CurrentLevel = 0;
  totalLevelsInGame = 0;
  TeamName.clear();
  Opponent.clear();
  SelectedCountry.clear();
  // Drops only this reference; the sprite lives on while another shared_ptr holds it.
  SelectedSprite.reset();
  OppositeSprite.reset();
  showVsMode = showChampionship = showWorldCup = false;
  scenetoload = 0;
  isGameOver = false;
  pass = shoot = false;
  TouchingPlayer = false;
}

}  // namespace game
