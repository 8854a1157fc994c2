#pragma once
// The pitch's trigger volumes: touch lines, goal lines, goals and penalty areas. They are
// sensors: each reports what crossed it to the referee, who owns the rules, and the goal's
// net bulges around the ball.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kick {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace kick

namespace game {

class Sphere;
class InGameState_Script;

// Along each touch line, outside the field.
class Banda_Script : public kick::Behaviour {
 public:
  void start() override;
  void trigger_enter(kick::Collider& other) override;

  kick::Ref<Sphere> sphere;               // the ball
  kick::Ref<InGameState_Script> referee;  // who is told
};

// Along each goal line beside the goal.
class Corner_Script : public kick::Behaviour {
 public:
  void start() override;
  void trigger_enter(kick::Collider& other) override;

  kick::Ref<kick::GameObject> downPosition;    // one corner spot of this goal line
  kick::Ref<kick::GameObject> upPosition;      // the other corner spot
  kick::Ref<kick::GameObject> area;            // corner zone near this goal (box volume)
  kick::Ref<kick::GameObject> point_goalkick;  // goal-kick spot and facing for this end
  kick::Ref<kick::GameObject> goalKeeper;      // the keeper defending this end
  kick::Ref<Sphere> sphere;                    // the ball
  kick::Ref<InGameState_Script> referee;       // who is told
};

// Inside each goal; the net bulges around the ball while it is in.
class Goal_Script : public kick::Behaviour {
 public:
  static constexpr float kBulgeRadius = 3.0f;

  void start() override;
  void trigger_enter(kick::Collider& other) override;
  void trigger_stay(kick::Collider& other) override;

  // The net's vertices (its local frame) pushed out around a ball at `ball` (world), from
  // the vertices at rest; the replay of a goal bulges its own copy of the net the same way.
  static std::vector<kick::Vec3> Bulged(const std::vector<kick::Vec3>& rest,
                                        const std::vector<kick::Vec3>& normals,
                                        const kick::Transform& place, kick::Vec3 ball);

  kick::Ref<Sphere> sphere;                // the ball
  kick::Ref<kick::GameObject> goalKeeper;  // the keeper of this goal; its tag says who scores here
  kick::Ref<InGameState_Script> ingame;    // the referee
  kick::Ref<kick::MeshRenderer> red;       // the net's mesh
  std::vector<kick::Vec3> arrayOriginalVertices;  // the net's vertices at start, local frame
};

// Each penalty area: a keeper leaving it turns back.
class Area_Script : public kick::Behaviour {
 public:
  void trigger_leave(kick::Collider& other) override;
};

}  // namespace game
