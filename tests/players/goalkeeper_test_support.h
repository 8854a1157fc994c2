#pragma once
// A goal mouth with one keeper, a ball and a referee on the main camera: enough of the
// match for the keeper's own rules. The referee and the ball's own steps are switched
// off so only the keeper moves things; tests set states and positions by hand.

#include <gtest/gtest.h>

#include "match/in_game_state.h"
#include "match/sphere.h"
#include "platform/animation/animation.h"
#include "platform/animation/clip_builder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "players/goalkeeper.h"
#include "progress/constants.h"

namespace keeper_test {

using kick::Vec3;
using K = GoalKeeper_Script;

inline constexpr Vec3 kSpot{0, 0.3f, -48};
inline constexpr Vec3 kHandLocal{0.3f, 1.1f, 0.6f};  // clear of the body capsule
inline constexpr float kBallMass = 7.0f;

inline void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Degrees the forward turned from `from` to `to` about the vertical, positive toward the right.
inline float yaw_between(Vec3 from, Vec3 to) {
  Vec3 a = glm::normalize(Vec3{from.x, 0, from.z});
  Vec3 b = glm::normalize(Vec3{to.x, 0, to.z});
  return glm::degrees(std::atan2(glm::cross(a, b).y, glm::dot(a, b)));
}

class KeeperTest : public ::testing::Test {
 protected:
  KeeperTest() {
    Constants::reset_for_tests();
    kick::log::set_quiet(true);  // the ball's set-up complaints; tests capture what they check
    auto batch = engine.batch();
    kick::GameObject& camera = engine.create_object("Main Camera");
    camera.set_tag("MainCamera");
    referee = &camera.add_component<InGameState_Script>();
    referee->set_enabled(false);

    ball_object = &engine.create_object("Ball");
    ball_object->set_tag("Ball");
    ball_object->transform().set_position({0, 0.52f, 20});
    ball_body = &ball_object->add_component<kick::RigidBody>();
    ball_body->set_mass(kBallMass);
    ball_body->set_use_gravity(false);  // velocities stay exactly what the keeper gave
    ball_collider = &ball_object->add_component<kick::SphereCollider>();
    ball_collider->set_radius(0.22f);
    ball = &ball_object->add_component<Sphere>();
    ball->set_enabled(false);

    centre = &engine.create_object("centro_campo");
    centre->transform().set_position({0, 0.3f, 0});

    keeper_object = &engine.create_object("GoalKeeper");
    keeper_object->set_tag("GoalKeeper");
    keeper_object->transform().set_position(kSpot);
    anim = &keeper_object->add_component<kick::Animation>();
    add_clip("goalkeeper_rest", 1.0f, kick::WrapMode::Loop);
    add_clip("running", 0.6f, kick::WrapMode::Loop);
    add_clip("goalkeeper_get_ball_front", 0.5f);
    add_clip("goalkeeper_catch_ball", 0.6f);
    add_clip("goalkeeper_throw_out", 1.0f);
    for (const char* dive : {"goalkeeper_clear_left_up", "goalkeeper_clear_right_up",
                             "goalkeeper_clear_left_down", "goalkeeper_clear_right_down"})
      add_clip(dive, 1.0f);
    keeper_body = &keeper_object->add_component<kick::RigidBody>();
    keeper_body->set_is_kinematic(true);
    capsule = &keeper_object->add_component<kick::CapsuleCollider>();
    capsule->set_radius(0.35f);
    capsule->set_height(1.8f);
    capsule->set_center({0, 0.9f, 0});
    hand = &engine.create_object("hand_R", keeper_object);
    hand->transform().set_local_position(kHandLocal);
    hand->transform().set_local_rotation(kick::from_euler({10, 40, 5}));

    keeper = &keeper_object->add_component<GoalKeeper_Script>();
    keeper->sphere = ball;
    keeper->centro_campo = centre;
    keeper->hand_bone = hand;
    keeper->capsuleCollider = capsule;
  }
  ~KeeperTest() override {
    Constants::reset_for_tests();
    kick::log::set_quiet(false);
  }

  void add_clip(const char* name, float length, kick::WrapMode wrap = kick::WrapMode::Once) {
    anim->add_clip(kick::ClipBuilder(name, length, wrap).build());
  }
  // Runs the first frame (the keeper's scene-start step) with the ball far away.
  void begin() {
    engine.step_frame();
    ASSERT_EQ(keeper->state, K::RESTING);
  }
  void place_keeper(Vec3 position, float yaw_degrees) {
    keeper_object->transform().set_position(position);
    keeper_object->transform().set_rotation(kick::from_euler({0, yaw_degrees, 0}));
  }
  // The ball at a point given in the keeper's local frame.
  void ball_at_local(Vec3 local) {
    ball_object->transform().set_position(keeper_object->transform().transform_point(local));
  }
  kick::Contact ball_contact() const {
    kick::Contact c;
    c.collider = ball_collider;
    c.body = ball_body;
    c.this_collider = capsule;
    return c;
  }
  Vec3 keeper_position() const { return keeper_object->transform().position(); }
  Vec3 keeper_forward() const { return keeper_object->transform().forward(); }

  kick::Engine engine;
  InGameState_Script* referee = nullptr;
  kick::GameObject* ball_object = nullptr;
  kick::RigidBody* ball_body = nullptr;
  kick::SphereCollider* ball_collider = nullptr;
  Sphere* ball = nullptr;
  kick::GameObject* centre = nullptr;
  kick::GameObject* keeper_object = nullptr;
  kick::Animation* anim = nullptr;
  kick::RigidBody* keeper_body = nullptr;
  kick::CapsuleCollider* capsule = nullptr;
  kick::GameObject* hand = nullptr;
  GoalKeeper_Script* keeper = nullptr;
};

}  // namespace keeper_test
