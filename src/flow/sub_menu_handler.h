#pragma once
// The screens over a running or finished match: result, failure, pause and the
// rating prompt. The result screen decides the winner, moves the cup on and
// stores the score.

#include <functional>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
class Text;
class Image;
}  // namespace kick

namespace game {

class SubMenuHandler : public kick::Behaviour {
 public:
  void awake() override;
  void start() override;
  void on_destroy() override;

  void RestartButton();
  void MainMenuButton();
  void NextButton();
  void ResumeButton();
  void Like();
  void DisLike();
  void OnIconClick();

  kick::Ref<kick::Text> MyTeam;                  // name of the user's team
  kick::Ref<kick::Image> MyTeamIcon;             // flag of the user's team
  kick::Ref<kick::Text> OpponentTeam;            // name of the opponent
  kick::Ref<kick::Image> OpponentTeamIcon;       // flag of the opponent
  kick::Ref<kick::Image> Winner;                 // winner's flag
  kick::Ref<kick::GameObject> Draw;              // draw banner
  kick::Ref<kick::GameObject> rateUSStarParent;  // stars shown after Like
  kick::Ref<kick::GameObject> iconAdsButton;     // promoted-game button
  std::string currentGamePackageName;            // package id on iconAdsButton
  // What resuming gives back to the match (its HUD): set by whoever paused it.
  std::function<void()> on_resume;

 private:
  void Close();  // destroys this screen's root at the end of the frame
};

}  // namespace game
