// What keeping the goal replay's frames costs: the recorder's work in one frame of the match
// scene (every tracked part's world pose into the ring), beside the whole frame it rides in.

#include <benchmark/benchmark.h>

#include "app/autoplayer.h"
#include "app/quick_match.h"
#include "content/content.h"
#include "flow/play_recorder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/prefs_store.h"
#include "progress/run_state.h"

namespace {

void BM_RecorderFrame(benchmark::State& state) {
  kick::log::set_quiet(true);
  auto store = kick::PrefsStore::open_in_memory();
  RunState run(store.get());
  kick::Engine engine(7);
  install_content(engine);
  kick::app::register_quick_match_start(engine);
  Autoplayer autoplayer;
  engine.set_input_source(&autoplayer);
  engine.load_scene_now(0);
  for (int i = 0; i < 60 * 10 && engine.scene_index() != 1; ++i) engine.step_frame();
  engine.run_frames(300);  // open play: every part moving
  PlayRecorder* recorder = engine.find_object_of_type<PlayRecorder>();
  if (!recorder) {
    state.SkipWithError("no recorder in the match scene");
    return;
  }
  for (auto _ : state) recorder->after_frame_step();
  state.counters["tracks"] = static_cast<double>(recorder->tracks());
  state.counters["ring_bytes"] = static_cast<double>(recorder->memory_bytes());
  engine.set_input_source(nullptr);
}
BENCHMARK(BM_RecorderFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
