// The motions that hand their work to a tween when their object starts.
#include <gtest/gtest.h>

#include <cmath>

#include "motion/button_animation.h"
#include "motion/rotate.h"
#include "motion/tween_move_to.h"
#include "motion/tween_scale.h"
#include "platform/animation/tween.h"
#include "platform/core/engine.h"

namespace game {

namespace {

using kick::Vec3;

struct TweenMotions : ::testing::Test {
  kick::Engine engine;
  // Members are initialised in the order they are declared, so the engine has to stay above this
  // one.
  kick::GameObject& obj = engine.create_object("decoration");

  // Builds the component the way a screen template does: fields first, then creation.
  template <class T, class F>
  T& place(F&& set_fields) {
    // The batch lasts until the return, so the creation step runs after set_fields and sees its
    // values.
    auto batch = engine.batch();
    T& c = obj.add_component<T>();
    set_fields(c);
    return c;
  }
};

// Reads the turn from where the local x axis points, which holds for turns about z alone; the
// result runs from -180 to 180.
float z_degrees(const kick::Transform& t) {
  Vec3 r = t.right();
  return glm::degrees(std::atan2(r.y, r.x));
}

TEST_F(TweenMotions, RotateSwingsThirtyDegreesInTwoSecondsAndBackInTheNextTwo) {
  place<Rotate>([](Rotate& r) {
    r.rotateDirection = {0, 0, 30};
    r.rotationSpeed = 2;
  });
  // The tween's time counts from the end of this frame. At 15 degrees a second one frame too many
  // would be 0.25 degrees, far outside the tolerance.
  engine.step_frame();  // its start step hands over to the tween
  engine.run_seconds(1);
  EXPECT_NEAR(z_degrees(obj.transform()), 15, 1e-3);
  engine.run_seconds(1);
  EXPECT_NEAR(z_degrees(obj.transform()), 30, 1e-3);
  engine.run_seconds(2);
  EXPECT_NEAR(z_degrees(obj.transform()), 0, 1e-3);
  // A third leg shows that the swing goes on after coming back.
  engine.run_seconds(2);
  EXPECT_NEAR(z_degrees(obj.transform()), 30, 1e-3);
}

TEST_F(TweenMotions, TweenMoveToSlidesOnceAlongLocalXAndStops) {
  obj.transform().set_local_position({-400, 12, 3});
  place<TweenMoveTo>([](TweenMoveTo& m) {
    m.xPostionToMove = 0;
    m.time = 0.5f;
  });
  engine.step_frame();
  // The running tween is a component on the object, so finding it, and later not finding it, tells
  // whether the motion is still going.
  kick::Tween* t = obj.get_component<kick::Tween>();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->settings().islocal);
  EXPECT_EQ(t->settings().easetype, kick::EaseType::spring);
  EXPECT_EQ(t->settings().looptype, kick::LoopType::none);
  engine.run_seconds(0.5);
  // Only x was given a target; y and z keep their placed 12 and 3.
  EXPECT_EQ(obj.transform().local_position(), Vec3(0, 12, 3));
  engine.step_frame();
  EXPECT_EQ(obj.get_component<kick::Tween>(), nullptr);
}

TEST_F(TweenMotions, TweenScalePulsesBetweenPlacedScaleAndSize) {
  obj.transform().set_local_scale({1, 1, 1});
  place<Tween_Scale>([](Tween_Scale& s) {
    s.size = {1.2f, 1.1f, 1};
    s.time = 0.5f;
  });
  engine.step_frame();
  EXPECT_EQ(obj.get_component<kick::Tween>()->settings().easetype, kick::EaseType::easeInOutSine);
  engine.run_seconds(0.5);
  EXPECT_EQ(obj.transform().local_scale(), Vec3(1.2f, 1.1f, 1));
  engine.run_seconds(0.25);
  EXPECT_NEAR(obj.transform().local_scale().x, 1.1f, 1e-3);  // half way back, at the curve's middle
  engine.run_seconds(0.25);
  EXPECT_EQ(obj.transform().local_scale(), Vec3(1, 1, 1));
}

TEST_F(TweenMotions, ButtonAnimationJumpsToItsScaleAndBreathesBack) {
  obj.transform().set_local_scale({2, 2, 2});
  place<ButtonAnimation>([](ButtonAnimation& b) {
    b.x = 1.8f;
    b.y = 1.6f;
    b.time = 1;
  });
  engine.step_frame();
  // The jump happens in the start step, and the tween then heads for the placed scale of 2. The z
  // scale is not touched.
  EXPECT_EQ(obj.transform().local_scale(), Vec3(1.8f, 1.6f, 2));
  engine.run_seconds(0.5);
  // Half of the one second from 1.8 to 2 gives 1.9.
  EXPECT_NEAR(obj.transform().local_scale().x, 1.9f, 1e-3);  // linear
  engine.run_seconds(0.5);
  EXPECT_EQ(obj.transform().local_scale(), Vec3(2, 2, 2));
  engine.run_seconds(1);
  EXPECT_EQ(obj.transform().local_scale(), Vec3(1.8f, 1.6f, 2));
}

}  // namespace

}  // namespace game
