/*
 * Checks how an entry grows and brightens towards the middle of the screen. Measure turns a height
 * in pixels into a percentage, a scale and a transparency; the first tests call it directly, and
 * the later ones let a frame step feed it from a camera and apply the result to the transform and
 * the child image.
 */
#include "motion/magnifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"

namespace game {

namespace {

TEST(Magnifier, ScaleAndAlphaByHeightOnTheScreen) {
  struct Case {
    float y;
    int height;
    float percentage, scale, transparency;
  };
  // Below the middle the percentage counts up from the bottom edge, above it from the middle, so
  // 270 and 810 both give 50. Closeness to the middle is the percentage below and 100 minus it
  // above; the scale is 1.8 times that, at least 1, and the alpha is that, at least 0.2. At 405,
  // 405 / 540 = 0.75 gives 1.35 and 0.75.
  const Case cases[] = {
      {540, 1080, 0, 1.8f, 1.0f},     // the middle: full size, opaque
      {270, 1080, 50, 1.0f, 0.5f},    // a quarter up: raw scale 0.9 clamped, alpha as it is
      {1080, 1080, 100, 1.0f, 0.2f},  // the top edge
      {0, 1080, 0, 1.0f, 0.2f},       // the bottom edge
      {810, 1080, 50, 1.0f, 0.5f},    // three quarters up
      {540, 1081, 0, 1.8f, 1.0f},     // an odd height halves to 540
      {405, 1080, 75, 1.35f, 0.75f},  // between the clamps
  };
  kick::Engine engine;
  auto& m = engine.create_object("entry").add_component<Magnifier>();
  for (const Case& c : cases) {
    m.Measure(c.y, c.height);
    EXPECT_NEAR(m.percentage, c.percentage, 1e-3) << "y " << c.y << " of " << c.height;
    EXPECT_NEAR(m.scale, c.scale, 1e-5) << "y " << c.y << " of " << c.height;
    EXPECT_NEAR(m.transparency, c.transparency, 1e-5) << "y " << c.y << " of " << c.height;
  }
}

TEST(Magnifier, APointWithNoImageKeepsLastFramesValues) {
  kick::Engine engine;
  auto& m = engine.create_object("entry").add_component<Magnifier>();
  // These results lie between the clamps, so a fallback to either limit would be noticed below.
  m.Measure(405, 1080);
  m.Measure(std::numeric_limits<float>::quiet_NaN(), 1080);
  EXPECT_NEAR(m.scale, 1.35f, 1e-5);
  EXPECT_NEAR(m.transparency, 0.75f, 1e-5);
  m.Measure(405, 0);  // a minimised window
  EXPECT_NEAR(m.scale, 1.35f, 1e-5);
}

TEST(Magnifier, EntrySeenByTheCameraGrowsAndFadesItsImage) {
  kick::Engine engine;
  engine.screen() = {1920, 1080};
  auto& cam = engine.create_object("cam").add_component<kick::Camera>();
  auto& entry = engine.create_object("entry");
  auto& label = engine.create_object("label", &entry).add_component<kick::Image>();
  auto& m = entry.add_component<Magnifier>();
  m.cam = &cam;
  m.CenterScaling = true;

  entry.transform().set_position({3, 0, 10});  // level with the camera: the middle
  engine.step_frame();
  EXPECT_NEAR(entry.transform().local_scale().x, 1.8f, 1e-4);
  EXPECT_NEAR(label.color.a, 1.0f, 1e-4);

  // The world point is worked back from pixel height 810 at depth 10, so the camera must lead
  // Measure to the 50 of the table.
  entry.transform().set_position(cam.screen_to_world_point({960, 810, 10}));
  engine.step_frame();
  EXPECT_NEAR(entry.transform().local_scale().y, 1.0f, 1e-4);
  EXPECT_NEAR(label.color.a, 0.5f, 1e-3);
  EXPECT_EQ(label.color.r, 1.0f);
}

TEST(Magnifier, WithoutCenterScalingOnlyTheAlphaChanges) {
  kick::Engine engine;
  engine.screen() = {1920, 1080};
  auto& cam = engine.create_object("cam").add_component<kick::Camera>();
  auto& entry = engine.create_object("entry");
  auto& label = engine.create_object("label", &entry).add_component<kick::Image>();
  auto& m = entry.add_component<Magnifier>();
  m.cam = &cam;
  // Height 1000 is 460 / 540, about 85 percent, above the middle; the alpha of 0.15 is raised to
  // 0.2, under the 0.3 checked.
  entry.transform().set_position(cam.screen_to_world_point({960, 1000, 10}));
  engine.step_frame();
  EXPECT_EQ(entry.transform().local_scale(), kick::Vec3(1));
  EXPECT_LT(label.color.a, 0.3f);
}

}  // namespace

}  // namespace game
