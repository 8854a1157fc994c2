// Cost of the engine's frame for many objects: with one frame step each, and with
// components that ask for no callback at all (those should cost nothing per frame).
// Also the tag queries the match's components make, in a crowded scene.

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

// A few thousand objects, nearly all untagged, a team of five and a camera among them:
// the shape of a match scene with its net, pitch and crowd pieces.
void fill_tagged_scene(kick::Engine& engine, int count) {
  for (int i = 0; i < count; ++i) {
    kick::GameObject& o = engine.create_object("o");
    if (i % (count / 5) == 7) o.set_tag("PlayerTeam1");
    if (i == count / 2) o.set_tag("MainCamera");
  }
}

void BM_FindAllWithTag(benchmark::State& state) {
  kick::Engine engine;
  fill_tagged_scene(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine.find_all_with_tag("PlayerTeam1"));
  state.SetLabel("team of 5 among the objects");
}
BENCHMARK(BM_FindAllWithTag)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_FindWithTag(benchmark::State& state) {
  kick::Engine engine;
  fill_tagged_scene(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine.find_with_tag("MainCamera"));
  state.SetLabel("camera halfway down the objects");
}
BENCHMARK(BM_FindWithTag)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
