#pragma once

namespace game {
// The seam between the devices and the match. Every control (the on-screen stick and
// buttons, the keys, a gamepad, the simulator's autoplayer) ends up in the named axes, the
// keys or the Pass/Shoot buttons' relays; this is where one frame of them becomes what the
// user asks of the controlled player. The ball reads it once a frame and the players read
// the ball.

}  // namespace game

namespace kick {
class Input;
}

namespace game {

struct PlayerIntent {
  float horizontal = 0;         // steering, -1..1 across the view
  float vertical = 0;           // steering, -1..1 up the view
  bool pass = false;            // a pass (or a slide without the ball) is asked for
  bool shoot_charging = false;  // a shot is being charged
  bool shoot = false;           // the shot is asked for
};

// The on-screen buttons as their relays last delivered them.
struct ButtonRelays {
  bool pass = false;            // Pass is down
  bool shoot_held = false;      // Shoot is held
  bool shoot_released = false;  // Shoot was let go
};

// Where the relays deliver the on-screen buttons once a frame (the ball).
class ButtonRelayTarget {
 public:
  virtual ~ButtonRelayTarget() = default;
  virtual void RelayPass(bool down) = 0;
  virtual void RelayShotReleased(bool released) = 0;
};

// This frame's intent. While a tap on a team-mate aims a pass, the stick is not read.
PlayerIntent ReadIntent(const kick::Input& input, const ButtonRelays& relays, bool stick_held);

// Input during a pause belongs to the screen over the match, never to the match. While the
// time is held the intent is empty; once it runs again, the keys and the steering held at
// any moment of the pause count only from when they have been let go (a Space pressed on
// the pause screen, or the pad's A that pressed RESUME, kicks nothing later).
class PauseGate {
 public:
  PlayerIntent Read(const kick::Input& input, const ButtonRelays& relays, bool stick_held,
                    bool paused);

 private:
  bool pass_ = false;   // Space is held back
  bool shoot_ = false;  // left Ctrl is held back
  bool steer_ = false;  // the steering is held back
};
}  // namespace game
