#pragma once
// The match scene's controller: dresses the HUD, starts the music and the
// opening whistle, owns the HUD's visibility and the pause.

#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
class Text;
class Image;
struct Material;
}  // namespace kick

namespace game {

class InGameState_Script;

class GameManager : public kick::Behaviour {
 public:
  static kick::Ref<GameManager> instance;

  void awake() override;
  void start() override;
  void frame_step() override;

  void HideEveryThing();
  void ShowEveryThing();
  void startWhistle();
  void PauseGame();
  void GameOver();
  void LoadFailMenu();
  void LoadAds();

  std::vector<std::shared_ptr<kick::Material>> GroundMaterials;  // candidate looks for the pitch
  kick::Ref<kick::GameObject> Stadium;                           // the pitch
  std::vector<std::shared_ptr<kick::Material>>
      HIghlighterMaterials;                 // candidate looks for the highlighter
  kick::Ref<kick::GameObject> highlighter;  // the highlighter mesh
  kick::Ref<kick::Text> MyTeam;             // HUD name of the user's team
  kick::Ref<kick::Image> MyTeamIcon;        // HUD flag of the user's team
  kick::Ref<kick::Text> OpponentTeam;       // HUD name of the opponent
  kick::Ref<kick::Image> OpponentTeamIcon;  // HUD flag of the opponent
  kick::Ref<kick::GameObject> hudMenu;      // the match HUD
  kick::Ref<InGameState_Script> referee;    // hides the HUD at the final whistle

 private:
  kick::Ref<kick::GameObject> pauseScreen_;  // the pause screen while it is open
};

}  // namespace game
