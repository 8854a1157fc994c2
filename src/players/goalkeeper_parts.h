#pragma once
// What the keeper's two files share: his four dives, and the bodies he touches.

#include "match/sphere.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "players/goalkeeper.h"

namespace game::keeper_parts {

// A dive carries the body sideways until this clip time, at its speed: up and across at 7,
// down and across at 4.
inline constexpr float kDiveMoveUntil = 0.45f;
inline constexpr float kHighDiveSpeed = 7.0f;
inline constexpr float kLowDiveSpeed = 4.0f;

struct Dive {
  const char* clip;
  float speed;  // along the keeper's right axis; negative goes left
};

inline const Dive* dive_of(GoalKeeper_Script::GoalKeeper_State state) {
  static const Dive left_up{"goalkeeper_clear_left_up", -kHighDiveSpeed};
  static const Dive right_up{"goalkeeper_clear_right_up", kHighDiveSpeed};
  static const Dive left_down{"goalkeeper_clear_left_down", -kLowDiveSpeed};
  static const Dive right_down{"goalkeeper_clear_right_down", kLowDiveSpeed};
  switch (state) {
    case GoalKeeper_Script::JUMP_LEFT:
      return &left_up;
    case GoalKeeper_Script::JUMP_RIGHT:
      return &right_up;
    case GoalKeeper_Script::JUMP_LEFT_DOWN:
      return &left_down;
    case GoalKeeper_Script::JUMP_RIGHT_DOWN:
      return &right_down;
    default:
      return nullptr;
  }
}

inline bool diving(GoalKeeper_Script::GoalKeeper_State state) {
  return dive_of(state) != nullptr;
}

// The object a collider belongs to as a body: its rigid body's object when it has one.
inline kick::GameObject& body_object(kick::Collider& c) {
  kick::RigidBody* body = c.attached_rigid_body();
  return body ? body->game_object() : c.game_object();
}

inline kick::RigidBody* ball_body(const Sphere& ball) {
  return ball.game_object().get_component<kick::RigidBody>();
}

}  // namespace game::keeper_parts
