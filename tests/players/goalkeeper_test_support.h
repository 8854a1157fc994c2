#pragma once
// A goal mouth with one keeper, a ball and a referee on the main camera: enough of the
// match for the keeper's own rules. The referee and the ball's own steps are switched
// off so only the keeper moves things; tests set states and positions by hand.

#include <gtest/gtest.h>

#include "match/in_game_state.h"
#include "match/mini_match.h"
#include "match/sphere.h"
#include "match/tags.h"
#include "platform/animation/animation.h"
#include "platform/animation/clip_builder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "players/goalkeeper.h"
#include "players/player.h"
#include "progress/constants.h"
#include "progress/fresh_run.h"

namespace game {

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
    kick::log::set_quiet(true);  // the ball's set-up complaints; tests capture what they check
    auto batch = engine.batch();
    referee = &match.AddReferee();
    ball = &match.AddBall({.at = {0, 0.52f, 20}, .mass = kBallMass});
    ball_object = match.ball_object;
    ball_body = match.body;
    ball_collider = match.ball_collider;
    centre = &match.AddCentre("centro_campo", {0, 0.3f, 0});

    using kick::WrapMode;
    keeper = &match.AddKeeper({.name = "GoalKeeper",
                               .tag = match_tags::kUserKeeper,
                               .at = kSpot,
                               .live = true,
                               .body = true,
                               .clips = {{"goalkeeper_rest", 1.0f, WrapMode::Loop},
                                         {"running", 0.6f, WrapMode::Loop},
                                         {"goalkeeper_get_ball_front", 0.5f},
                                         {"goalkeeper_catch_ball", 0.6f},
                                         {"goalkeeper_throw_out", 1.0f},
                                         {"goalkeeper_clear_left_up", 1.0f},
                                         {"goalkeeper_clear_right_up", 1.0f},
                                         {"goalkeeper_clear_left_down", 1.0f},
                                         {"goalkeeper_clear_right_down", 1.0f}},
                               .hand = kHandLocal,
                               .hand_rotation = kick::from_euler({10, 40, 5})});
    keeper_object = &keeper->game_object();
    anim = keeper_object->get_component<kick::Animation>();
    keeper_body = keeper_object->get_component<kick::RigidBody>();
    capsule = keeper_object->get_component<kick::CapsuleCollider>();
    hand = keeper_object->find_child("hand_R");
  }
  ~KeeperTest() override { kick::log::set_quiet(false); }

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

  FreshRun run;
  kick::Engine engine;
  mini_match::MiniMatch<Player_Script, GoalKeeper_Script> match{engine};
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

}  // namespace game
