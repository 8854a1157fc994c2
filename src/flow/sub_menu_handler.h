#pragma once
// The screens over a running or finished match: result, failure, pause and the
// rating prompt. The result screen decides the winner, moves the cup on and
// stores the score.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
class Text;
class Image;
struct Sprite;
}  // namespace kick

namespace game {

class SubMenuHandler : public kick::Behaviour {
 public:
  static constexpr const char* kRateUsPath = "Menu/RateUs";
  static constexpr double kRateUsDelay = 1.5;     // seconds the result shows before the prompt
  static constexpr double kLikeCloseDelay = 0.1;  // seconds the stars show after Like

  void awake() override;
  void start() override;
  void frame_step() override;
  void on_destroy() override;

  void RestartButton();
  void MainMenuButton();
  void NextButton();
  void ResumeButton();
  void Like();
  void DisLike();
  void OnIconClick();

  kick::Ref<kick::Text> MyTeam;                            // name of the user's team
  kick::Ref<kick::Image> MyTeamIcon;                       // flag of the user's team
  kick::Ref<kick::Text> OpponentTeam;                      // name of the opponent
  kick::Ref<kick::Image> OpponentTeamIcon;                 // flag of the opponent
  kick::Ref<kick::Image> Winner;                           // winner's flag
  kick::Ref<kick::GameObject> Draw;                        // draw banner
  kick::Ref<kick::GameObject> rateUSStarParent;            // stars shown after Like
  kick::Ref<kick::GameObject> iconAdsButton;               // promoted-game button
  std::string currentGamePackageName;                      // package id on iconAdsButton
  kick::Ref<kick::Text> Score;                             // the score line, "2 - 1"
  kick::Ref<kick::Text> Clock;                             // the match clock as the HUD shows it
  kick::Ref<kick::Text> MyGoals;                           // the user's scorers and minutes
  kick::Ref<kick::Text> OpponentGoals;                     // the opponent's
  kick::Ref<kick::GameObject> nextButton;                  // shown when a cup's next level is open
  std::vector<std::shared_ptr<kick::Sprite>> CountryList;  // flags by flag index, for NEXT
  // What resuming gives back to the match (its HUD): set by whoever paused it.
  std::function<void()> on_resume;

 private:
  void Close();             // destroys this screen's root at the end of the frame
  void ShowMatch();         // the score, the clock and the goals so far
  void PrepareNextLevel();  // the globals and kits of next_level_'s match

  int next_level_ = -1;     // the level NEXT plays; -1: NEXT replays
  double rate_us_at_ = -1;  // unscaled time the rating prompt opens; -1: not to open
  double close_at_ = -1;    // unscaled time this screen closes; -1: not yet asked
  bool leaving_ = false;    // a way out was taken
  // The rating prompt gives back the time scale it found: 1 over the menus, 0 over a
  // result, whose match must not start up again under it.
  float opened_at_scale_ = 1;
};

}  // namespace game
