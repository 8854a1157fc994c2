#pragma once
// The simulation clock: fixed frames of 1/60 s. Frame time is scaled by the
// global time scale; scene time counts scaled game time since the last scene load.

#include <cstdint>

namespace kick {

class Time {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  float delta() const { return delta_; }  // scaled frame time, seconds
  float unscaled_delta() const { return static_cast<float>(kFrameSeconds); }
  double time() const { return time_; }  // scaled game time since the run began
  double unscaled_time() const { return unscaled_; }
  double scene_time() const { return time_ - scene_start_time_; }
  int64_t frame() const { return frame_; }  // frames since the run began
  int64_t scene_frame() const { return frame_ - scene_start_frame_; }
  float time_scale() const { return scale_; }
  void set_time_scale(float scale) { scale_ = scale < 0 ? 0 : scale; }

  // Engine use: start a new frame; mark a scene load.
  void advance() {
    ++frame_;
    delta_ = static_cast<float>(kFrameSeconds * scale_);
    time_ += kFrameSeconds * scale_;
    unscaled_ += kFrameSeconds;
  }
  void mark_scene_start() {
    scene_start_time_ = time_;
    scene_start_frame_ = frame_;
  }

 private:
  int64_t frame_ = 0;
  float delta_ = 0;
  double time_ = 0;
  double unscaled_ = 0;
  double scene_start_time_ = 0;
  int64_t scene_start_frame_ = 0;
  float scale_ = 1;
};

}  // namespace kick
