/*
 * Pins down the conventions of Transform: forward is +z, right is +x, angles are in degrees, and a
 * positive turn about up carries forward towards right. Each test places objects in a fresh engine
 * and compares the results within a small tolerance, since rotations leave rounding errors. No
 * frame is stepped, so placements must be right as soon as they are set.
 */
#include "platform/core/transform.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace kick {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, PositiveTurnAboutUpSwingsForwardToRight) {
  Engine e;
  auto& t = e.create_object("p").transform();
  t.rotate({0, 90, 0});
  ExpectNear(t.forward(), {1, 0, 0});
  ExpectNear(t.right(), {0, 0, -1});
}

TEST(Transform, ChildFollowsParentPlacementAndScale) {
  Engine e;
  auto& parent = e.create_object("parent");
  parent.transform().set_position({10, 0, 0});
  parent.transform().set_rotation(angle_axis(90, kUp));
  parent.transform().set_local_scale(Vec3{2});
  auto& child = e.create_object("hand", &parent);
  child.transform().set_local_position({0, 0, 1});
  // Scale, then turn, then move: (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and lands at
  // (12, 0, 0).
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(parent.transform().inverse_transform_point({12, 0, 0}), {0, 0, 1});
  child.transform().set_position({10, 4, 0});
  // The world offset (0, 4, 0) lies along the turn axis, so undoing the parent just halves it.
  ExpectNear(child.transform().local_position(), {0, 2, 0});
}

TEST(Transform, ReparentKeepsWorldPlacement) {
  Engine e;
  auto& a = e.create_object("a");
  a.transform().set_position({5, 0, 5});
  auto& b = e.create_object("b");
  b.transform().set_position({1, 2, 3});
  b.set_parent(&a);
  ExpectNear(b.transform().position(), {1, 2, 3});
  EXPECT_EQ(a.child(0), &b);
  b.set_parent(nullptr);
  EXPECT_EQ(a.transform().child_count(), 0u);
}

TEST(Transform, LookAtPointsForwardAtTarget) {
  Engine e;
  auto& t = e.create_object("p").transform();
  t.set_position({0, 1, 0});
  t.look_at({3, 1, 4});
  // The target lies (3, 0, 4) away, a distance of 5.
  ExpectNear(t.forward(), {0.6f, 0, 0.8f});
  ExpectNear(t.up(), {0, 1, 0});
}

TEST(Transform, EulerRoundTrip) {
  for (Vec3 d : {Vec3{10, 20, 30}, Vec3{350, 90.5f, 0}, Vec3{0, 0, 270}, Vec3{45, 300, 15}}) {
    Vec3 back = to_euler(from_euler(d));
    Quat a = from_euler(d), b = from_euler(back);
    // Different angles can describe one rotation, and q and -q are the same turn, so the
    // quaternions are compared by the size of their dot product and not angle by angle.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << d.x << " " << d.y << " " << d.z;
  }
  Vec3 e = to_euler(from_euler({0, 45, -90}));
  EXPECT_NEAR(e.y, 45, 1e-3);
  EXPECT_NEAR(e.z, 270, 1e-3);
}

TEST(Transform, RotateAroundMovesAndTurns) {
  Engine e;
  auto& t = e.create_object("ball").transform();
  t.set_position({1, 0, 0});
  t.rotate_around({0, 0, 0}, kUp, 90);
  ExpectNear(t.position(), {0, 0, -1});
  ExpectNear(t.forward(), {1, 0, 0});
}

}  // namespace
}  // namespace kick
