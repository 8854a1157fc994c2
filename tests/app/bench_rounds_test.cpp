// The bench's turns: every scene warms up first, then the scenes take turns, each turn
// starting with frames that are drawn but not counted, until each has its measured frames.

#include "app/bench_rounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "support/web_skip.h"

namespace kick::app {
namespace {

TEST(BenchRounds, ScenesTakeTurnsAfterWarmingUpAndOnlyMeasuredFramesCount) {
  std::string drawn;  // one letter a frame, in the order drawn
  int presented = 0;
  auto scene = [&](char letter, double step) {
    return BenchScene{std::string(1, letter), [&drawn, letter, step] {
                        drawn += letter;
                        return step;
                      }};
  };
  RoundPlan plan;
  plan.frames = 5;
  plan.per_round = 2;
  plan.warm_up = 1;
  plan.settle = 1;
  const auto times =
      run_in_rounds({scene('a', 0.0), scene('b', 0.25)}, plan, [&] { ++presented; });

  // Warm-ups, then turns of one settling and two measured frames; the last turn is short.
  EXPECT_EQ(drawn, "ab" "aaabbb" "aaabbb" "aabb");
  EXPECT_EQ(presented, static_cast<int>(drawn.size()));
  ASSERT_EQ(times.size(), 2u);
  for (const SceneTimes& t : times) {
    EXPECT_EQ(t.frame_ms.size(), 5u);
    EXPECT_EQ(t.step_ms.size(), 5u);
    EXPECT_EQ(t.cpu_ms.size(), 5u);
    for (double ms : t.frame_ms) EXPECT_GE(ms, 0.0);
  }
  EXPECT_EQ(times[1].step_ms, std::vector<double>(5, 0.25));
}

TEST(BenchRounds, ProcessorTimeCountsWorkAndNotWaiting) {
  SKIP_ON_WEB("a browser gives no thread's processor time, so the busy loop would never end");
  constexpr auto kFrame = std::chrono::milliseconds(4);
  // Spins until this thread has run 4 ms, however long the machine makes that take.
  auto busy = [] {
    auto thread_ms = [] {
      timespec t{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
      return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    };
    for (const double until = thread_ms() + 4.0; thread_ms() < until;) {
    }
    return 0.0;
  };
  auto idle = [=] {
    std::this_thread::sleep_for(kFrame);
    return 0.0;
  };
  RoundPlan plan;
  plan.frames = 4;
  plan.per_round = 2;
  plan.warm_up = 0;
  const auto times = run_in_rounds({{"busy", busy}, {"idle", idle}}, plan, [] {});
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_GE(times[0].cpu_ms[i], 4.0) << i;
    EXPECT_GE(times[1].frame_ms[i], 4.0) << i;
    EXPECT_LT(times[1].cpu_ms[i], 1.0) << i;
  }
}

TEST(BenchRounds, TheSummaryGivesTheRateOverAllFramesAndTheirPercentiles) {
  std::vector<double> ms(100, 1.0);
  ms[17] = 10.0;  // one slow frame: in the rate, and in the 99th percentile of 100
  ms[42] = 11.0;
  const Timings t = summarise(ms);
  EXPECT_DOUBLE_EQ(t.rate, 1000.0 * 100 / (98 + 21));
  EXPECT_DOUBLE_EQ(t.p50, 1.0);
  EXPECT_DOUBLE_EQ(t.p99, 11.0);
  EXPECT_EQ(summarise({}).rate, 0.0);
}

}  // namespace
}  // namespace kick::app
