#pragma once
// What the referee and the ball ask of the people on the pitch. The match layer knows
// players and keepers only through these two components; the players' layer implements
// them (Player_Script, GoalKeeper_Script), and the match tests stand in their own.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace kick {
class GameObject;
}

namespace game {

// An outfield player of either side.
class MatchPlayer : public kick::Behaviour {
 public:
  enum TypePlayer : int { DEFENDER = 0, MIDDLER = 1, ATTACKER = 2 };
  enum Player_State : int {
    PREPARE_TO_KICK_OFF = 0,
    KICK_OFFER = 1,
    RESTING = 2,
    GO_ORIGIN = 3,
    CONTROLLING = 4,
    PASSING = 5,
    SHOOTING = 6,
    MOVE_AUTOMATIC = 7,
    ONE_STEP_BACK = 8,
    STOLE_BALL = 9,
    OPONENT_ATTACK = 10,
    PICK_BALL = 11,
    CHANGE_DIRECTION = 12,
    THROW_IN = 13,
    CORNER_KICK = 14,
    TACKLE = 15,
  };
  static const char* to_string(Player_State state);  // "RESTING", …; "?" outside the enum

  virtual Player_State current_state() const = 0;
  virtual void set_state(Player_State next) = 0;
  virtual TypePlayer role() const = 0;
  // Whether selection and ball contact may pick this player now.
  virtual bool selectable() const = 0;
  // Skipped by selection and ball contact for the next `seconds`.
  virtual void hold_unselectable(float seconds) = 0;
  virtual kick::Vec3 reset_position() const = 0;   // where the player stands at kick-off
  virtual kick::GameObject* hand() const = 0;      // where a throw-in is held; may be none
  virtual kick::Vec3 step_this_frame() const = 0;  // displacement while steered or attacking
};

// A goalkeeper of either side.
class MatchKeeper : public kick::Behaviour {
 public:
  enum GoalKeeper_State : int {
    RESTING = 0,
    GO_ORIGIN = 1,
    STOLE_BALL = 2,
    GET_BALL_DOWN = 3,
    UP_WITH_BALL = 4,
    PASS_HAND = 5,
    GOAL_KICK = 6,
    JUMP_LEFT = 7,
    JUMP_RIGHT = 8,
    JUMP_LEFT_DOWN = 9,
    JUMP_RIGHT_DOWN = 10,
  };
  static const char* to_string(GoalKeeper_State state);  // "RESTING", …; "?" outside the enum

  virtual GoalKeeper_State current_state() const = 0;
  virtual void set_state(GoalKeeper_State next) = 0;
};

}  // namespace game
