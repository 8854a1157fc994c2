#pragma once
// An outfield player of either team: its data, stamina, selectability, head
// look and bars, the per-frame state machine, the user's control of the selected
// player, the computer's attack, the tap-to-aim pass and winning the ball on contact.
// The tag tells the teams apart: "PlayerTeam1" the user's, "OponentTeam" the computer's.

#include <memory>
#include <string>
#include <vector>

#include "match/match_player.h"
#include "platform/core/behaviour.h"
#include "platform/core/gui.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace game {

struct RivalPlay;

}  // namespace game

namespace kick {
class GameObject;
struct Texture;
class Animation;
class CapsuleCollider;
class RigidBody;
}  // namespace kick

namespace game {

class Sphere;
class InGameState_Script;

class Player_Script : public MatchPlayer {
 public:
  using ObjectRef = kick::Ref<kick::GameObject>;

  static constexpr float STAMINA_DIVIDER = 64.0f;
  static constexpr float STAMINA_MIN = 0.5f;
  static constexpr float STAMINA_MAX = 1.0f;
  static constexpr float initialDisplacement = 20.0f;

  void awake() override;
  void start() override;
  void frame_step() override;
  void after_frame_step() override;
  void gui_pass(kick::Gui& gui) override;
  void contact_stay(const kick::Contact& contact) override;

  void Case_Controlling();
  void Case_Oponent_Attack();
  bool NoOneInFront(const std::vector<ObjectRef>& team_players);
  kick::Routine disablePlayerTouch();

  // Helpers the state machine shares (local frame, steering, turning, running).
  float StaminaFactor() const;
  float SteerToward(kick::Vec3 target, bool behind_rule, float* local_length = nullptr);
  void Turn(float degrees_per_unit_steer);
  void Run(float speed);
  void FaceBall();
  kick::Animation& anim() const;
  bool IsUsers() const;  // tagged "PlayerTeam1"

  kick::GuiStyle guiStyle;                   // style of the name label
  std::string Name;                          // text of the name label
  TypePlayer type = MIDDLER;                 // playing role, read at corners
  float Speed = 1.0f;                        // multiplier of the running speeds
  kick::Vec3 actualVelocityPlayer{0};        // this frame's displacement while steered or attacking
  kick::Vec3 oldVelocityPlayer{0};           // the previous frame's
  kick::Ref<Sphere> sphere;                  // the match ball
  std::vector<ObjectRef> players;            // every "PlayerTeam1" object
  std::vector<ObjectRef> oponents;           // every "OponentTeam" object
  kick::Vec3 resetPosition{0};               // kick-off position
  kick::Vec3 initialPosition{0};             // home position during play
  float inputSteer = 0;                      // last steering value
  ObjectRef goalPosition;                    // the goal this player attacks
  ObjectRef headTransform;                   // the head bone
  bool temporallyUnselectable = true;        // skipped by selection and ball contact
  float timeToBeSelectable = 1.0f;           // countdown of the unselectable period
  float maxDistanceFromPosition = 20.0f;     // radius of the player's zone
  Player_State state = PREPARE_TO_KICK_OFF;  // current state
  float timeToRemove = 3.0f;                 // time since the player last stood still in its zone
  float timeToPass = 1.0f;               // countdown to the computer carrier's next pass decision
  ObjectRef hand_bone;                   // the hand bone, where a throw-in is held
  kick::Ref<InGameState_Script> inGame;  // the referee
  std::shared_ptr<kick::Texture> barTexture;         // fill of the power and stamina bars
  std::shared_ptr<kick::Texture> barStaminaTexture;  // background of the stamina bar
  int barPosition = 0;                               // width of the shot-power bar, 0..63
  kick::Quat initialRotation{1, 0, 0, 0};            // rest-pose correction of the head
  float stamina = 64.0f;                             // current stamina
  ObjectRef TouchPlayer;                             // the team-mate tapped by the user

  // What the referee and the ball ask of a player.
  Player_State current_state() const override { return state; }
  void set_state(Player_State next) override { state = next; }
  TypePlayer role() const override { return type; }
  bool selectable() const override { return !temporallyUnselectable; }
  void hold_unselectable(float seconds) override {
    temporallyUnselectable = true;
    timeToBeSelectable = seconds;
  }
  kick::Vec3 reset_position() const override { return resetPosition; }
  kick::GameObject* hand() const override { return hand_bone.get(); }
  kick::Vec3 step_this_frame() const override { return actualVelocityPlayer; }

 private:
  void HandleState();
  void TapToAimCheck();
  void ReleasePass();
  void ReleaseShot();
  void RivalLeftControlling();
  void GoOrigin();
  void Passing();
  void Shooting();
  void MoveAutomatic();
  void OneStepBack();
  void StoleBall();
  void ChangeDirection();
  void Tackle();
  ObjectRef ChooseReceiver() const;
  ObjectRef ReceiverInSpace() const;    // the computer's pass at its hardest
  void AimShot(kick::Vec3& direction);  // how the computer's side places a shot
  kick::Vec3 BallPosition() const;
  kick::RigidBody* BallBody() const;
  void SetCapsuleEnabled(bool enabled);
  // At the player's feet, so the listener on the camera hears it from where it happens.
  void PlaySound(const char* name);

  kick::Animation* anim_ = nullptr;             // cached animation component
  bool capsuleOffForTurn_ = false;              // the reversal switched the capsule off
  const RivalPlay* rival_ = nullptr;            // how the computer plays; none for the user's side
  Player_State handled_ = PREPARE_TO_KICK_OFF;  // the state last frame's step ran
  float chasingFor_ = 0;                        // seconds since it was sent after the ball
};

}  // namespace game
