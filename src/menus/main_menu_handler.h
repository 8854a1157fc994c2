#pragma once
// The main menu: the menu music, the music and effects switches and the difficulty in a
// settings drop-down,
// both cups' progress, the ways into the friendly match, the championship and the world
// cup, the outward links, a promoted-game icon, and the quit prompt on the back key.

#include <memory>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/templates.h"
#include "platform/ui/pointer_events.h"

namespace kick {
class GameObject;
class Image;
class Text;
struct Sprite;
}  // namespace kick

namespace game {

class MainMenuHandler : public kick::Behaviour {
 public:
  static kick::Ref<MainMenuHandler> instance;
  static bool DropDownOpen;  // the settings drop-down is open; kept for the whole run

  void start() override;
  void frame_step() override;

  void VsMode();
  void ChampionShip();
  void WorldCup();
  void PlayButton();
  void MusicButton();
  void SfxButton();
  void DifficultyButton();
  void SettingDropDownButton();
  void PrivacyPolicy();
  void FacebookButton();
  void MoreGames();
  void ShowLeaderBoard();
  void ShowAchivements();
  void FBLogOut();
  void GLogOut();
  void OnIconClick();
  void ShowIconAds();

  kick::Ref<kick::GameObject> musicButton;       // the music switch (an image)
  kick::Ref<kick::GameObject> sfxButton;         // the effects switch (an image)
  kick::Ref<kick::GameObject> difficultyButton;  // the difficulty, turned on each press
  kick::Ref<kick::Text> difficultyLabel;         // its caption: EASY, NORMAL or HARD
  kick::Ref<kick::GameObject> dropDownPanel;     // behind the open drop-down's items
  kick::Ref<kick::GameObject> settingsButton;    // the gear that opens and closes it
  std::shared_ptr<kick::Sprite> musicOffSprite;  // the music switch when off
  std::shared_ptr<kick::Sprite> musicOnSprite;   // and on
  std::shared_ptr<kick::Sprite> sfxOffSprite;    // the effects switch when off
  std::shared_ptr<kick::Sprite> sfxOnSprite;     // and on
  std::string NextMenu;                          // what the generic play action opens
  kick::Ref<kick::Text> championPercent;         // the championship's completion
  kick::Ref<kick::Text> WorldCupPercent;         // the world cup's completion
  kick::Ref<kick::Image> ChampionSlider;         // the championship's bar
  kick::Ref<kick::Image> WorldCupSlider;      // the world cup's bar; its parent is tinted once open
  float percentChampion = 0;                  // the championship's completion fraction
  kick::Templates::Builder QuitMenu;          // the quit prompt
  kick::Ref<kick::GameObject> iconAdsButton;  // the promoted-game icon; hidden until filled
  std::string currentGamePackageName;         // the promoted game shown

 private:
  void CloseDropDownOnAPressElsewhere();
  void ShowDropDown(bool open);  // its items and panel, and DropDownOpen
  // Leaves for another screen: the menu goes, and nothing else may be pressed meanwhile.
  bool Leave();
  void ShowDifficulty();
  void ShowSwitch(kick::GameObject* button, bool on, const std::shared_ptr<kick::Sprite>& on_sprite,
                  const std::shared_ptr<kick::Sprite>& off_sprite);

  bool leaving_ = false;  // a mode was chosen; the menu is removed this frame
};

// The quit prompt: quits the game or goes back to the menu; shows up to three promoted
// games.
class QuitMenuHandler : public kick::Behaviour, public kick::BackHandler {
 public:
  void start() override;
  // The one prompt stays up for a second back (its buttons answer it), and nothing under
  // it takes that back either.
  void on_back() override {}

  void QuitButton();
  void CancelButton();
  void OnIconClick(int i);

  kick::Ref<kick::GameObject> iconAdsButton1;  // promoted-game buttons, hidden until filled
  kick::Ref<kick::GameObject> iconAdsButton2;
  kick::Ref<kick::GameObject> iconAdsButton3;
  std::string currentGamePackageName1;  // the games they show
  std::string currentGamePackageName2;
  std::string currentGamePackageName3;
};

}  // namespace game
