#pragma once
// The simulator's stand-in for a player: it holds the stick and presses Pass and
// Shoot through the same paths a person does (the published virtual axes and the
// buttons' handlers). It kicks off, steers the controlled player toward the ball
// and the goal, passes, shoots, tackles and takes throw-ins and corners.

#include <memory>

#include "input/virtual_input.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kick {
class Engine;
}

namespace game {

class InGameState_Script;
class Sphere;
class InputControls;

class Autoplayer : public kick::InputSource {
 public:
  Autoplayer();
  ~Autoplayer() override;

  void poll(kick::Input& input, kick::Engine& engine) override;

  int passes() const { return passes_; }
  int shots() const { return shots_; }

 private:
  void Steer(kick::Engine& engine, InGameState_Script& referee, kick::Vec3 from, kick::Vec3 to);
  void Press(InputControls& controls, bool pass);
  void ReleaseButtons(InputControls* controls);

  std::unique_ptr<VirtualAxis> horizontal_;  // published like the on-screen stick's
  std::unique_ptr<VirtualAxis> vertical_;
  int pass_held_ = 0;                  // frames left to hold Pass
  int shoot_held_ = 0;                 // frames left to hold Shoot
  int wait_ = 0;                       // frames before the next decision to press
  int set_piece_wait_ = -1;            // frames the autoplayer waits before taking its set piece
  kick::Ref<InputControls> controls_;  // the HUD's button handlers
  int passes_ = 0;
  int shots_ = 0;
};

}  // namespace game
