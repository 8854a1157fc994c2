#pragma once
// A team picker of the friendly-match screen, one for each side. Every frame it looks at
// the team card under its pointer ray and makes that team its side's choice at once: the
// flag and name it shows, the game globals and the side's kit colour.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
class Image;
}  // namespace kick

namespace game {

class ModeSelection : public kick::Behaviour {
 public:
  static constexpr int kIgnoredLayer = 8;  // what the ray looks straight through

  static kick::Ref<ModeSelection> Instance;

  void start() override;
  void frame_step() override;

  void SelectButton();
  void BackButton();

  kick::Ref<kick::GameObject>
      RayCastPoint;             // where the ray starts; it runs along this picker's forward
  kick::Ref<kick::Image> Team;  // the chosen flag; its first child holds the name label
  bool isPlayerTeam = true;     // this picker chooses the user's side
  std::string PreviousMenu;     // the screen the back action opens

 private:
  bool saw_card_ = true;  // a card was under the ray last frame (the log says when none is)
  bool leaving_ = false;  // start or back was pressed
};

}  // namespace game
