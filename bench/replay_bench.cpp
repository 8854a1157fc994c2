// What keeping the goal replay's frames costs: the recorder's work in one frame of the match
// scene (every tracked part's world pose into the ring), beside the whole frame it rides in.

#include <benchmark/benchmark.h>

#include "bench_match.h"
#include "flow/play_recorder.h"

using namespace game;

namespace {

void BM_RecorderFrame(benchmark::State& state) {
  BenchMatch match(300);  // open play: every part moving
  PlayRecorder* recorder = match.engine.find_object_of_type<PlayRecorder>();
  if (!recorder) {
    state.SkipWithError("no recorder in the match scene");
    return;
  }
  for (auto _ : state) recorder->after_frame_step();
  state.counters["tracks"] = static_cast<double>(recorder->tracks());
  state.counters["ring_bytes"] = static_cast<double>(recorder->memory_bytes());
}
BENCHMARK(BM_RecorderFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
