// The recorder keeps the newest frames of running play, each part's pose as it was drawn.

#include "flow/play_recorder.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/render_data.h"

namespace game {

namespace {

using kick::Vec3;

// Moves its object one metre along x every frame of running time.
class Runner : public kick::Behaviour {
 public:
  void frame_step() override {
    if (delta_time() > 0) transform().translate({1, 0, 0});
  }
};

class Recorder : public ::testing::Test {
 protected:
  Recorder() {
    auto batch = engine.batch();
    runner = &engine.create_object("Runner");
    runner->add_component<Runner>();
    runner->add_component<kick::MeshRenderer>().mesh = std::make_shared<kick::Mesh>();
    runner->get_component<kick::MeshRenderer>()->material = std::make_shared<kick::Material>();
    recorder = &engine.create_object("Recorder").add_component<PlayRecorder>();
  }

  kick::Engine engine;
  kick::GameObject* runner = nullptr;
  PlayRecorder* recorder = nullptr;
};

TEST_F(Recorder, KeepsTheNewestFramesOfRunningPlayInAFixedRing) {
  recorder->Track(*runner);
  ASSERT_EQ(recorder->tracks(), 1u);
  const size_t bytes = recorder->memory_bytes();
  EXPECT_EQ(bytes, PlayRecorder::kFrames * sizeof(PlayRecorder::Pose));

  engine.run_frames(PlayRecorder::kFrames + 50);
  ASSERT_EQ(recorder->recorded(), PlayRecorder::kFrames + 50);
  EXPECT_EQ(recorder->oldest(), 50);
  // The runner stands at x = n after frame n (frames count from 1; the recorder from 0).
  for (int64_t f : {int64_t{50}, int64_t{200}, recorder->recorded() - 1})
    EXPECT_FLOAT_EQ(recorder->pose(f, 0).position.x, static_cast<float>(f + 1)) << f;
  EXPECT_EQ(recorder->pose(100, 0).scale, Vec3(1));
  EXPECT_EQ(recorder->memory_bytes(), bytes) << "recording never grows the ring";

  // A frozen match and a replay reading the frames add none; a part not drawn has no size.
  engine.time().set_time_scale(0);
  engine.run_frames(10);
  engine.time().set_time_scale(1);
  recorder->paused = true;
  engine.run_frames(10);
  recorder->paused = false;
  EXPECT_EQ(recorder->recorded(), PlayRecorder::kFrames + 50);
  runner->get_component<kick::MeshRenderer>()->visible = false;
  engine.step_frame();
  EXPECT_EQ(recorder->pose(recorder->recorded() - 1, 0).scale, Vec3(0));

  recorder->Clear();
  EXPECT_EQ(recorder->oldest(), recorder->recorded());
}

}  // namespace

}  // namespace game
