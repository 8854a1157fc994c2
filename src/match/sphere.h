#pragma once
// The ball: the physical ball, the hub of possession and of the user's input.
// Reads the user's intent once a frame, carries the ball in front of its
// owner, picks the user's controlled player every half second of open play and
// sends the nearest opponent after a free ball.

#include <vector>

#include "input/player_intent.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
class RigidBody;
}  // namespace kick

namespace game {

class InGameState_Script;

class Sphere : public kick::Behaviour, public ButtonRelayTarget {
 public:
  using ObjectRef = kick::Ref<kick::GameObject>;

  static constexpr float kSelectEvery = 0.5f;  // seconds between choices of the controlled player

  void awake() override;
  void frame_step() override;
  void after_frame_step() override;

  void ActivateNearestPlayer();
  void ActivateNearestOponent();

  // Every write of `owner` goes through here so the event log sees each change.
  void set_owner(kick::GameObject* next);
  kick::RigidBody* body() const;  // the ball's physics body
  // Seconds of game time since `owner` last changed.
  double owner_age() const;

  // The Pass and Shoot relays deliver the on-screen buttons here.
  void RelayPass(bool down) override { pressiPhonePassButton = down; }
  void RelayShotReleased(bool released) override { pressiPhoneShootButtonEnded = released; }
  // The controlled player acted on this frame's pass or shot: it is not acted on again.
  void ConsumePass() {
    bPassButton = false;
    pressiPhonePassButton = false;
  }
  void ConsumeShot() {
    bShootButtonFinished = false;
    pressiPhoneShootButton = false;
  }

  ObjectRef owner;                  // the outfield player carrying the ball, or none
  ObjectRef inputPlayer;            // the user's controlled player
  std::vector<ObjectRef> players;   // the user's outfield players
  std::vector<ObjectRef> oponents;  // the opponents' outfield players
  ObjectRef shadowBall;             // the ball's shadow decal
  ObjectRef blobPlayerSelected;     // the selection marker
  float timeToSelectAgain = 0;      // time since the last selection
  ObjectRef lastCandidatePlayer;    // the player chosen at the last selection
  // The user's input as the ball read it this frame. Only the ball writes these (the
  // sampling, the relays and the two consuming calls above); the rest of the game reads.
  float fHorizontal = 0;                     // horizontal stick axis this frame
  float fVertical = 0;                       // vertical stick axis this frame
  bool bPassButton = false;                  // pass input down this frame
  bool bShootButton = false;                 // shot being charged this frame
  bool bShootButtonFinished = false;         // shot requested this frame
  bool pressiPhoneShootButton = false;       // touch shoot-hold relay
  bool pressiPhonePassButton = false;        // touch pass relay
  bool pressiPhoneShootButtonEnded = false;  // touch shoot relay
  kick::Ref<InGameState_Script> inGame;      // the referee
  float timeShootButtonPressed = 0;          // how long the shot has been charged

 private:
  double ownerSince_ = 0;  // game time of the last change of `owner`
  PauseGate pauseGate_;    // what was pressed during a pause stays the pause screen's
  void SampleInput();      // this frame's intent and the shot's hold time
  void Carry();            // ball in front of its owner, spun with the owner's pace
};

// Keeps a shadow decal modelled in its local XY plane lying flat on the ground.
class Sombra_Script : public kick::Behaviour {
 public:
  void after_frame_step() override;
};

}  // namespace game
