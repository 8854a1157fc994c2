// Cost of one frame of the match scene headless: frame steps, physics, animation
// and after-frame steps together, with the autoplayer on the user's side.

#include <benchmark/benchmark.h>

#include "bench_match.h"

namespace {

void BM_MatchFrame(benchmark::State& state) {
  BenchMatch match(120);  // past the opening whistle
  kick::Engine& engine = match.engine;
  for (auto _ : state) {
    engine.step_frame();
    if (engine.time().time_scale() == 0) {  // full time: start the next match
      state.PauseTiming();
      engine.time().set_time_scale(1);
      engine.load_scene_now(1);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
