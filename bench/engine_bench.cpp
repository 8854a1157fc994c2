// Cost of the engine's frame for many objects: with one frame step each, and with
// components that ask for no callback at all (those should cost nothing per frame).

#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

namespace {

struct Stepper : kick::Behaviour {
  float travelled = 0;
  void frame_step() override { travelled += delta_time(); }
};

struct Inert : kick::Behaviour {
  float value = 1;
};

void BM_FrameWithStepping(benchmark::State& state) {
  kick::Engine engine;
  for (int i = 0; i < state.range(0); ++i) engine.create_object("o").add_component<Stepper>();
  engine.step_frame();
  for (auto _ : state) engine.step_frame();
  state.SetLabel("objects with a frame step");
}
BENCHMARK(BM_FrameWithStepping)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutCallbacks(benchmark::State& state) {
  kick::Engine engine;
  for (int i = 0; i < state.range(0); ++i) engine.create_object("o").add_component<Inert>();
  engine.step_frame();
  for (auto _ : state) engine.step_frame();
  state.SetLabel("objects with no callbacks");
}
BENCHMARK(BM_FrameWithoutCallbacks)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
  kick::Engine engine;
  for (auto _ : state) engine.step_frame();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
