// The motions that run a small step every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "motion/flare_rotater.h"
#include "motion/space_mover.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_data.h"

namespace game {

namespace {

using kick::Vec3;

// Frames last 1/60 s, so 60 of them at scale 1 make one second and 90 degrees. At scale 0.5 the
// same turn takes 120 frames, and at scale 0 nothing moves.
TEST(FlareRotater, NinetyDegreesPerSecondIsAQuarterTurnEachSecond) {
  struct Case {
    float time_scale;
    int frames;
    float degrees;  // about z, from the start
  };
  for (Case c : {Case{1, 60, 90}, {1, 30, 45}, {1, 120, 180}, {0.5f, 120, 90}, {0, 60, 0}}) {
    kick::Engine engine;
    auto& obj = engine.create_object("flare");
    // Tilting the object takes its own z axis away from the world's, so a turn made about the
    // world z axis would move forward() and fail the check below.
    obj.transform().set_local_rotation(kick::angle_axis(90, kick::kRight));  // stood up
    Vec3 up_before = obj.transform().forward();
    obj.add_component<FlareRotater>().speed = 90;
    engine.time().set_time_scale(c.time_scale);
    engine.run_frames(c.frames);
    // A turn about its own z axis leaves that axis where it was.
    Vec3 axis = obj.transform().forward();
    EXPECT_NEAR(glm::length(axis - up_before), 0, 1e-4);
    // Undoing the starting tilt leaves the turn alone: right becomes (cos a, sin a, 0), from which
    // atan2 reads the angle a.
    Vec3 right = glm::inverse(kick::angle_axis(90, kick::kRight)) * obj.transform().right();
    float turned = glm::degrees(std::atan2(right.y, right.x));
    // atan2 can give a half turn as about -180, which becomes 180 here. The margin of 1 keeps a
    // tiny negative rounding error in the zero case from turning into 360.
    if (turned < -1) turned += 360;
    EXPECT_NEAR(turned, c.degrees, 1e-2)
        << "scale " << c.time_scale << ", " << c.frames << " frames";
  }
}

TEST(SpaceMover, ScrollsItsOwnTextureSideways) {
  kick::Engine engine;
  auto shared = std::make_shared<kick::Material>();
  shared->texture_offset = {0.1f, 0.25f};
  auto& sky = engine.create_object("sky");
  auto& renderer = sky.add_component<kick::MeshRenderer>();
  renderer.material = shared;
  auto& other = engine.create_object("other").add_component<kick::MeshRenderer>();
  other.material = shared;

  auto& mover = sky.add_component<spaceMover>();
  mover.speed = 0.5f;
  engine.run_frames(60);
  ASSERT_EQ(mover.myRenderer.get(), &renderer);
  // One second at speed 0.5 adds 0.5 to the starting 0.1. The offset is read through the
  // renderer's current material, which by now differs from the shared one.
  EXPECT_NEAR(renderer.material->texture_offset.x, 0.6f, 1e-4);
  EXPECT_EQ(renderer.material->texture_offset.y, 0.25f);
  // Another object showing the same material does not scroll with it.
  EXPECT_EQ(other.material->texture_offset, kick::Vec2(0.1f, 0.25f));
}

// An exception in a frame step is caught and logged, so "nothing happened" shows in the log.
TEST(SpaceMover, WithoutARendererOrItsMaterialItLeavesTheObjectAlone) {
  for (bool with_renderer : {false, true}) {
    SCOPED_TRACE(with_renderer ? "a renderer without a material" : "no renderer");
    kick::Engine engine;
    kick::LogCapture log;
    auto& obj = engine.create_object("bare");
    kick::MeshRenderer* renderer =
        with_renderer ? &obj.add_component<kick::MeshRenderer>() : nullptr;
    auto& mover = obj.add_component<spaceMover>();
    mover.speed = 1;
    engine.run_frames(3);
    EXPECT_EQ(mover.myRenderer.get(), renderer);
    if (renderer) EXPECT_EQ(renderer->material, nullptr) << "no material is made for it";
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  }
}

}  // namespace

}  // namespace game
