#pragma once
// A cup's level screen: the eight levels as buttons in a horizontal list, each with the
// user's flag, the opponent's flag, a lock and the last score; the open levels by the
// unlock count, one level selected, and the start of its match. Asks for the user's
// country the first time a cup is opened.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_events.h"

namespace kick {
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
struct Sprite;
}  // namespace kick

namespace game {

// One level button of a cup screen; its object's name is the level's number.
struct Level {
  kick::Ref<kick::GameObject> LevelParentObj;  // the button
};

class LevelSelection : public kick::Behaviour, public kick::BackHandler {
 public:
  // A look's children by position.
  static constexpr int kNormalLook = 0;
  static constexpr int kSelectedLook = 1;
  static constexpr int kMyFlag = 0;
  static constexpr int kOpponentFlag = 2;
  static constexpr int kLock = 3;
  static constexpr int kScore = 5;

  static kick::Ref<LevelSelection> instance;

  void awake() override;
  void start() override;

  void LevelButton();
  void StartButton();
  void BackButton();
  void on_back() override { BackButton(); }
  void CheckChooseTeam();
  void setMyTeamFlag1();
  void setMyTeamFlag();
  void SnapTo(kick::RectTransform& target);
  void ShowIconAds();
  void OnIconClick();

  // The level the screen works on: the current level, or the last one for a completed cup.
  int SelectedLevel() const;
  // Child `which` of the look `look` of level `level`'s button; null where the button
  // lacks it.
  kick::GameObject* LookPart(int level, int look, int which) const;
  kick::GameObject* Look(int level, int look) const;  // null where the button lacks it

  std::vector<Level> LevelsArray;                          // the level buttons, in level order
  kick::Ref<kick::GameObject> LevelHighlighter;            // the frame round the selected level
  kick::Ref<kick::ScrollRect> scroll;                      // the horizontal list of the buttons
  std::vector<std::shared_ptr<kick::Sprite>> CountryList;  // the eight flags, by flag index
  int index = 0;                                           // flag index of the user's country
  std::string PreviousMenu;                                // the screen the back action opens
  kick::Ref<kick::GameObject> iconAdsButton;               // the promoted-game icon
  std::string currentGamePackageName;                      // the game it shows

 private:
  void Highlight(int level);
  void DrawMyFlags(bool selected_look_on_selected);

  bool leaving_ = false;  // start or back was pressed
};

}  // namespace game
