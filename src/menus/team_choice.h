#pragma once
// The shield picker: a row of team shields drawn as sprites in the world, one per kit
// colour. A tap chooses a shield; a tap on the play button stores the choice under the
// side's kit key and opens the loading screen. SetShield shows a side's stored kit.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class BoxCollider2D;
struct Material;
}  // namespace kick

namespace game {

class ShieldMenu : public kick::Behaviour {
 public:
  std::string nameTeam;  // the kit colour this shield stands for
};

class ChooseTeam : public kick::Behaviour {
 public:
  static constexpr const char* kPlayButtonTag = "playbutton";

  void start() override;
  void frame_step() override;
  // What a finger or the mouse going down on `hit` does (null: on nothing): a shield of this
  // picker becomes its choice, the play button stores the choice and opens the loading
  // screen. The frame step calls it for the pointers; keys call it for the shield they press.
  void Tap(kick::BoxCollider2D* hit);

  std::shared_ptr<kick::Material> normalMaterial;  // an unselected shield
  std::shared_ptr<kick::Material> selectMaterial;  // the selected one
  std::vector<kick::Ref<ShieldMenu>> shields;      // this picker's shields
  std::string localOrVisit;                        // the key it writes: "Local" or "Visit"
  std::string Selected;                            // the colour chosen so far
  // Begin on the side's stored kit when it is one of the shields (the friendly's kit step:
  // its sides already wear their countries' kits), else on the side's default.
  bool startsOnStoredKit = false;

 private:
  void ShowSelected(
      const ShieldMenu* chosen);  // its material on the chosen, the normal on the rest
};

class SetShield : public kick::Behaviour {
 public:
  void start() override;

  std::string localOrVisiting;  // the key whose colour the image shows
};

}  // namespace game
