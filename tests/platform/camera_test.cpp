/*
 * Checks that a camera's ways of going between world and screen agree with each other. Points are
 * projected and brought back, rays are sent through pixels, and the matrices are compared with the
 * point conversions, in perspective and orthographic views. Pixel results depend on the engine's
 * screen size as well as on the camera's transform, and screen y grows upwards. The last test
 * covers how the main camera is picked.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"

namespace kick {
namespace {

void expect_near(Vec3 a, Vec3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public ::testing::Test {
 protected:
  // Each call makes another object that lives until it is destroyed, so loops that use it clean up
  // after every round.
  Camera& camera_at(Vec3 position, Quat rotation) {
    GameObject& o = engine.create_object("Camera");
    o.transform().set_position(position);
    o.transform().set_rotation(rotation);
    return o.add_component<Camera>();
  }
  Engine engine;
};

struct Pose {
  const char* what;
  Vec3 position;
  Vec3 euler;
};
const Pose kPoses[] = {
    {"at the origin", {0, 0, 0}, {0, 0, 0}},
    {"match camera", {0, 18, -40}, {30, 0, 0}},
    {"turned and rolled", {5, 2, 3}, {-10, 135, 20}},
};

TEST_F(CameraTest, WorldToScreenAndBackRoundTrips) {
  for (const Pose& pose : kPoses) {
    SCOPED_TRACE(pose.what);
    Camera& cam = camera_at(pose.position, from_euler(pose.euler));
    // The points lie in front of the camera, with a local z above 0. Screen z must equal that
    // local z: it is depth along the view axis, not distance from the eye.
    for (Vec3 local : {Vec3{0, 0, 10}, Vec3{3, -2, 25}, Vec3{-7, 4, 2}}) {
      Vec3 world = cam.transform().transform_point(local);
      Vec3 screen = cam.world_to_screen_point(world);
      EXPECT_NEAR(screen.z, local.z, 1e-3f);
      expect_near(cam.screen_to_world_point(screen), world, 1e-3f);
    }
    engine.destroy(cam.game_object());
    // Destroying merely marks the object; this frame frees it, after which the cam reference must
    // not be used.
    engine.step_frame();
  }
}

TEST_F(CameraTest, ScreenPositionsFollowTheViewDirections) {
  Camera& cam = camera_at({1, 2, 3}, from_euler({0, 90, 0}));  // looking along world +x
  Vec3 fwd = cam.transform().forward(), right = cam.transform().right(), up = cam.transform().up();
  Vec3 eye = cam.transform().position();

  Vec3 ahead = cam.world_to_screen_point(eye + fwd * 10.0f);
  EXPECT_NEAR(ahead.x, 640, 1e-3f);
  EXPECT_NEAR(ahead.y, 360, 1e-3f);
  EXPECT_NEAR(ahead.z, 10, 1e-4f);
  EXPECT_GT(cam.world_to_screen_point(eye + fwd * 10.0f + right).x, 640);
  EXPECT_GT(cam.world_to_screen_point(eye + fwd * 10.0f + up).y, 360);

  // The top edge of a 60° view is 30° above the axis; the side edges follow the aspect.
  float half_h = std::tan(glm::radians(30.0f)) * 10.0f;
  EXPECT_NEAR(cam.world_to_screen_point(eye + fwd * 10.0f + up * half_h).y, 720, 1e-2f);
  // The view is 16/9 as wide as it is high, so half its width at depth 10 is about 5.77 * 16/9 =
  // 10.26, and a point that far left falls on x = 0.
  EXPECT_NEAR(cam.world_to_screen_point(eye + fwd * 10.0f - right * half_h * (16.0f / 9)).x, 0,
              1e-2f);

  // The screen y is measured from the bottom, so the top half has the larger values.
  engine.screen() = {1920, 1081};
  EXPECT_NEAR(cam.world_to_screen_point(eye + fwd * 10.0f).y, 540.5f, 1e-3f);
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndPassThroughTheirPixel) {
  Camera& cam = camera_at({0, 18, -40}, from_euler({30, 10, 0}));
  Ray centre = cam.screen_point_to_ray({640, 360});
  expect_near(centre.direction, cam.transform().forward(), 1e-5f);
  expect_near(centre.origin, cam.transform().position() + cam.transform().forward() * cam.near_clip,
              1e-4f);

  Vec3 target{4, 0, 7};
  Vec3 s = cam.world_to_screen_point(target);
  Ray r = cam.screen_point_to_ray({s.x, s.y});
  EXPECT_NEAR(glm::length(r.direction), 1, 1e-5f);
  // Projecting the target onto the ray gives its distance along it. The point there equals the
  // target only if the ray passes through it.
  float along = glm::dot(target - r.origin, r.direction);
  expect_near(r.point_at(along), target, 1e-3f);
}

TEST_F(CameraTest, MatricesLandOnTheSamePixels) {
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    engine.screen() = {1600, 900};
    Camera& cam = camera_at({5, 2, 3}, from_euler({-10, 135, 20}));
    cam.orthographic = ortho;
    glm::mat4 pv = cam.projection() * cam.view();
    for (Vec3 local : {Vec3{0, 0, 10}, Vec3{3, -2, 25}, Vec3{-1, 0.5f, 1}}) {
      Vec3 world = cam.transform().transform_point(local);
      Vec4 clip = pv * Vec4(world, 1);
      // In perspective w differs from 1, and the division gives positions from -1 to 1; in
      // orthographic it changes nothing. The lines below map that range to pixels, so 0 becomes
      // 800 across a width of 1600.
      Vec3 ndc = Vec3(clip) / clip.w;
      Vec3 s = cam.world_to_screen_point(world);
      EXPECT_NEAR((ndc.x + 1) * 0.5f * 1600, s.x, 1e-2f);
      EXPECT_NEAR((ndc.y + 1) * 0.5f * 900, s.y, 1e-2f);
      EXPECT_GT(ndc.z, -1);  // between the clip planes, in GL's depth range
      EXPECT_LT(ndc.z, 1);
    }
    engine.destroy(cam.game_object());
    engine.step_frame();
  }
}

TEST_F(CameraTest, OrthographicScreenPointsMapToAPlane) {
  Camera& cam = camera_at({0, 0, -10}, kIdentity);
  cam.orthographic = true;
  cam.orthographic_size = 5;
  // An orthographic size of 5 is half the view's height, so the top right pixel is 5 up and 5 *
  // 16/9, about 8.89, across. Depth 0 puts the point in the camera's own plane at z = -10.
  Vec3 w = cam.screen_to_world_point({1280, 720, 0});
  expect_near(w, {5 * 16.0f / 9, 5, -10}, 1e-4f);
  Ray r = cam.screen_point_to_ray({0, 0});
  expect_near(r.direction, kForward, 1e-6f);
  EXPECT_NEAR(r.origin.x, -5 * 16.0f / 9, 1e-4f);
}

TEST_F(CameraTest, MainIsTheEnabledCameraOnAnActiveMainCameraObject) {
  EXPECT_EQ(Camera::main(engine), nullptr);
  Camera& other = camera_at({}, kIdentity);
  EXPECT_EQ(Camera::main(engine), nullptr);  // not tagged
  Camera& hidden = camera_at({}, kIdentity);
  hidden.game_object().set_tag("MainCamera");
  // The inactive and the disabled camera are both created before the right one, so taking the
  // first tagged camera would give a wrong answer.
  hidden.game_object().set_active(false);
  Camera& off = camera_at({}, kIdentity);
  off.game_object().set_tag("MainCamera");
  off.set_enabled(false);
  Camera& main = camera_at({}, kIdentity);
  main.game_object().set_tag("MainCamera");
  EXPECT_EQ(Camera::main(engine), &main);
  (void)other;
}

}  // namespace
}  // namespace kick
