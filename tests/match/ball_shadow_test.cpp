/*
 * Checks the two things laid flat on the pitch: the shadow object, which has to follow the ball's
 * x and z at height 0.35, and the Sombra_Script decal, which has to keep one world rotation.
 * Objects are created in an engine batch that closes before the first frame, then each case sets a
 * transform, steps one frame and reads the result.
 */
#include <gtest/gtest.h>

#include "ball_pitch_support.h"
#include "platform/core/math.h"

namespace game {

namespace {

using kick::Vec3;
using pitch_test::ExpectNear;
using pitch_test::PitchTest;

class BallShadow : public PitchTest {};

TEST_F(BallShadow, ShadowLiesUnderTheBallAtAFixedHeightWhateverTheBallsHeight) {
  {
    auto batch = engine.batch();
    AddPitch();
  }
  // Starts the shadow tilted, so the zero angle below can come only from the frame resetting it.
  shadow->transform().set_rotation(kick::angle_axis(40, {1, 1, 0}));
  for (Vec3 at : {Vec3(1, 0.52f, 2), Vec3(-20, 3.5f, 44), Vec3(5, 12, -49)}) {
    ball->transform().set_position(at);
    engine.step_frame();
    ExpectNear(shadow->transform().position(), {at.x, 0.35f, at.z});
    EXPECT_NEAR(glm::angle(shadow->transform().rotation()), 0, 1e-4f);
  }
}

TEST_F(BallShadow, DecalLiesFlatWhateverItsParentsTurn) {
  kick::GameObject* decal = nullptr;
  kick::GameObject* parent = nullptr;
  {
    auto batch = engine.batch();
    parent = &engine.create_object("parent");
    decal = &engine.create_object("decal", parent);
    decal->add_component<Sombra_Script>();
  }
  for (kick::Quat turn :
       {kick::kIdentity, kick::angle_axis(70, {0, 1, 0}), kick::angle_axis(25, {1, 0.3f, -0.4f})}) {
    parent->transform().set_rotation(turn);
    engine.step_frame();
    // Modelled in its local XY plane, the decal's normal (local +z) points straight down
    // or up and its local +y along the pitch.
    const kick::Quat r = decal->transform().rotation();
    // These two axes fix the rotation: local +y has to end on world -z.
    ExpectNear(r * Vec3(0, 0, 1), {0, 1, 0}, 1e-5f);
    ExpectNear(r * Vec3(1, 0, 0), {1, 0, 0}, 1e-5f);
  }
}

}  // namespace

}  // namespace game
