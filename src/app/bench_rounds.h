#pragma once
// Frame timing on a shared machine: the scenes take turns in short rounds, so a change in
// the machine's load falls on all of them alike and the ratios between them hold, where
// one scene timed after another would compare a quiet minute with a busy one.

#include <functional>
#include <string>
#include <vector>

namespace kick::app {

struct BenchScene {
  std::string name;
  // Draws one frame and returns how many of its milliseconds were not drawing (a step of
  // the simulation): they are counted in the frame and also reported apart.
  std::function<double()> frame;
};

struct RoundPlan {
  int frames = 300;   // measured frames of each scene
  int per_round = 5;  // measured frames of a scene before the next one's turn
  int warm_up = 30;   // frames of each scene before any is measured
  int settle = 1;     // frames at the start of each turn not measured (see run_in_rounds)
};

struct SceneTimes {
  std::vector<double> frame_ms;  // each measured frame: drawn, presented and finished
  std::vector<double> step_ms;   // the part of each that was not drawing
  // The processor time each took over all the process's threads (a software GL's too): the
  // work itself, which a loaded machine delays but hardly changes.
  std::vector<double> cpu_ms;
};

// Warms every scene up in turn, then runs rounds in which each scene draws `settle`
// frames and then `per_round` measured ones, until each has `frames`. The settling frames
// take what a turn costs a scene coming back to it (its shaders, textures and buffers out of
// the caches, its objects moved on): a game drawing one scene for minutes never pays it.
// `present` ends each frame (the swap, and waiting for the picture to be drawn) and is
// timed with it.
std::vector<SceneTimes> run_in_rounds(const std::vector<BenchScene>& scenes, const RoundPlan& plan,
                                      const std::function<void()>& present);

struct Timings {
  double rate = 0;          // frames per second over all the frames
  double p50 = 0, p99 = 0;  // milliseconds
};
Timings summarise(std::vector<double> ms);

}  // namespace kick::app
