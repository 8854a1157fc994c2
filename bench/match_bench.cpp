// Cost of one frame of the match scene headless: frame steps, physics, animation
// and after-frame steps together, with the autoplayer on the user's side.

#include <benchmark/benchmark.h>

#include "app/autoplayer.h"
#include "app/quick_match.h"
#include "content/content.h"
#include "match/in_game_state.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/prefs_store.h"
#include "progress/run_state.h"

namespace {

void BM_MatchFrame(benchmark::State& state) {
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
  engine.run_frames(120);  // past the opening whistle
  for (auto _ : state) {
    engine.step_frame();
    if (engine.time().time_scale() == 0) {  // full time: start the next match
      state.PauseTiming();
      engine.time().set_time_scale(1);
      engine.load_scene_now(1);
      state.ResumeTiming();
    }
  }
  engine.set_input_source(nullptr);
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
