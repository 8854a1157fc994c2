// What making every sound costs: the whole bank is synthesised while the menu scene starts,
// so its time holds up the first frame.

#include <benchmark/benchmark.h>

#include "content/sound/sound_bank.h"

namespace {

void BM_SynthesiseEverySound(benchmark::State& state) {
  for (auto _ : state)
    for (std::string_view name : game::sound_bank::kNames)
      benchmark::DoNotOptimize(game::sound_bank::render(name));
  state.counters["sounds"] = static_cast<double>(game::sound_bank::kNames.size());
}
BENCHMARK(BM_SynthesiseEverySound)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
