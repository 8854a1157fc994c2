/*
 * Times several scenes by interleaving short batches of their frames, then boils a list of times
 * down to a rate and two percentiles. After a warm-up, run_in_rounds gives each measured frame one
 * entry in all three lists of its scene, so equal indices mean the same frame. summarise sorts its
 * own copy, leaving that order intact.
 */
#include "app/bench_rounds.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace kick::app {
namespace {

double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

}  // namespace

std::vector<SceneTimes> run_in_rounds(const std::vector<BenchScene>& scenes, const RoundPlan& plan,
                                      const std::function<void()>& present) {
  using Clock = std::chrono::steady_clock;
  std::vector<SceneTimes> times(scenes.size());
  for (SceneTimes& t : times) {
    t.frame_ms.reserve(static_cast<size_t>(std::max(plan.frames, 0)));
    t.step_ms.reserve(static_cast<size_t>(std::max(plan.frames, 0)));
    t.cpu_ms.reserve(static_cast<size_t>(std::max(plan.frames, 0)));
  }
  for (const BenchScene& scene : scenes)
    for (int i = 0; i < plan.warm_up; ++i) {
      scene.frame();
      present();
    }
  // A step below 1 would keep the loop from advancing. With 12 frames and 5 per round, the counts
  // are 5, 5 and 2.
  const int per_round = std::max(plan.per_round, 1);
  for (int done = 0; done < plan.frames; done += per_round) {
    const int count = std::min(per_round, plan.frames - done);
    for (size_t s = 0; s < scenes.size(); ++s) {
      for (int i = 0; i < plan.settle; ++i) {
        scenes[s].frame();
        present();
      }
      for (int i = 0; i < count; ++i) {
        const double cpu0 = process_cpu_ms();
        const auto t0 = Clock::now();
        const double step = scenes[s].frame();
        present();
        times[s].frame_ms.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        times[s].cpu_ms.push_back(process_cpu_ms() - cpu0);
        times[s].step_ms.push_back(step);
      }
    }
  }
  return times;
}

Timings summarise(std::vector<double> ms) {
  Timings t;
  if (ms.empty()) return t;
  double total = 0;
  for (double m : ms) total += m;
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) {
    // The minimum keeps q = 1 inside the list. Of 300 sorted times, 0.50 picks index 150 and 0.99
    // picks index 297, with no interpolation.
    return ms[std::min(ms.size() - 1, static_cast<size_t>(q * static_cast<double>(ms.size())))];
  };
  t.rate = total > 0 ? 1000.0 * static_cast<double>(ms.size()) / total : 0;
  t.p50 = at(0.50);
  t.p99 = at(0.99);
  return t;
}

}  // namespace kick::app
