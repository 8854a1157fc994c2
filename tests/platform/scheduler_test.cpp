/*
 * Checks a behaviour's delayed calls and coroutine routines against an engine stepped by hand.
 * Host notes a name and the frame number when one of its callbacks or coroutines gets to run, and
 * the tests count those entries after a known number of frames. Sixty frames make one second of
 * game time, so waits turn into exact frame counts. Calls and routines both go through the
 * engine's scheduler, whose pending count must be back at zero once they have ended or their owner
 * is gone.
 */
#include "platform/core/scheduler.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kick {
namespace {

struct Host : Behaviour {
  std::vector<std::pair<std::string, int64_t>> seen;  // what ran, at which frame
  void mark(const std::string& what) { seen.emplace_back(what, engine().time().frame()); }

  Routine Steps() {
    mark("begin");
    co_await wait_seconds(0.5);
    mark("half");
    co_await wait_seconds(0.5);
    mark("end");
  }
  // Parameters, not lambda captures: a coroutine outlives the expression that made it.
  Routine Until(const bool& open) {
    co_await wait_until([&open] { return open; });
    mark("through");
  }
  Routine Forever() {
    for (;;) {
      co_await next_frame();
      mark("tick");
    }
  }
};

struct Fixture : ::testing::Test {
  // Declared before host, whose initialiser already needs a living engine.
  Engine engine;
  Host& host = engine.create_object("host").add_component<Host>();
  int count(const std::string& what) {
    return static_cast<int>(std::count_if(host.seen.begin(), host.seen.end(),
                                          [&](auto& s) { return s.first == what; }));
  }
};

TEST_F(Fixture, DelayedCallRunsAfterItsGameTime) {
  host.invoke(1.0, [&] { host.mark("call"); });
  engine.run_frames(59);
  EXPECT_EQ(count("call"), 0);
  engine.step_frame();
  ASSERT_EQ(count("call"), 1);
  EXPECT_EQ(host.seen[0].second, 60);
}

TEST_F(Fixture, TimeScaleZeroHoldsCallsAndRoutinesUntilItReturns) {
  host.invoke(1.0, [&] { host.mark("call"); });
  host.start_routine(host.Steps());
  engine.run_frames(30);  // 0.5 s
  EXPECT_EQ(count("half"), 1);
  engine.time().set_time_scale(0);
  engine.run_frames(600);
  EXPECT_EQ(count("call"), 0);
  EXPECT_EQ(count("end"), 0);
  engine.time().set_time_scale(1);
  engine.run_frames(30);
  EXPECT_EQ(count("call"), 1);
  EXPECT_EQ(count("end"), 1);
}

TEST_F(Fixture, RoutineRunsToItsFirstWaitAtOnce) {
  host.start_routine(host.Steps());
  EXPECT_EQ(count("begin"), 1);
  EXPECT_EQ(count("half"), 0);
}

TEST_F(Fixture, RoutinesAndCallsDieWithTheirBehaviour) {
  host.start_routine(host.Forever());
  bool called = false;
  host.invoke(0.5, [&] { called = true; });
  // Three frames are well short of the 0.5 s call (30 frames), so it is still pending when its
  // object is destroyed.
  engine.run_frames(3);
  EXPECT_EQ(count("tick"), 3);
  engine.destroy(host.game_object());
  engine.step_frame();
  engine.run_frames(60);
  EXPECT_FALSE(called);
  EXPECT_EQ(engine.scheduler().pending_count(), 0u);
}

TEST_F(Fixture, CallAddedDuringAPassWaitsForTheNextPass) {
  host.invoke(0, [&] {
    host.mark("first");
    // Due at once, yet it has to wait: a call that kept adding another with no delay could
    // otherwise hold one pass forever.
    host.invoke(0, [&] { host.mark("second"); });
  });
  engine.step_frame();
  EXPECT_EQ(count("first"), 1);
  EXPECT_EQ(count("second"), 0);
  engine.step_frame();
  EXPECT_EQ(count("second"), 1);
}

TEST_F(Fixture, CancelledCallsDoNotRunEvenWhenDueInTheSamePass) {
  bool later = false;
  // Both calls fall due after 6 frames. This one was added first and takes its neighbour out
  // before the pass reaches it.
  host.invoke(0.1, [&] { host.cancel_invokes(); });
  host.invoke(0.1, [&] { later = true; });
  engine.run_frames(10);
  EXPECT_FALSE(later);
}

TEST_F(Fixture, ExceptionInACallOrRoutineIsLogged) {
  LogCapture log;
  host.invoke(0, [] { throw std::runtime_error("bad call"); });
  // The lambda captures nothing, so the coroutine can go on after this temporary closure is gone.
  host.start_routine([]() -> Routine {
    co_await next_frame();
    throw std::runtime_error("bad routine");
  }());
  engine.run_frames(2);
  EXPECT_TRUE(log.contains("bad call"));
  EXPECT_TRUE(log.contains("bad routine"));
  EXPECT_EQ(engine.scheduler().pending_count(), 0u);
}

TEST_F(Fixture, WaitUntilPollsOncePerFrame) {
  bool open = false;
  host.start_routine(host.Until(open));
  engine.run_frames(5);
  EXPECT_EQ(count("through"), 0);
  open = true;
  engine.step_frame();
  EXPECT_EQ(count("through"), 1);
}

}  // namespace
}  // namespace kick
