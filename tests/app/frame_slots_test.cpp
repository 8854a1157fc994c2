// The exit line's share of missed 60 Hz slots: a slot counts as missed when its frame was
// stepped in a catch-up and never shown on its own, or given up when the game fell behind.

#include "app/frame_slots.h"

#include <gtest/gtest.h>

namespace kick::app {
namespace {

TEST(FrameSlots, CatchUpsAndSkipsAreMissedSlotsOnTimeOnesAreNot) {
  FrameSlots slots;
  EXPECT_EQ(slots.missed_share(), 0.0);
  for (int i = 0; i < 95; ++i) slots.drawn(1);
  slots.drawn(0);  // a pass with nothing due adds no slot
  slots.drawn(3);  // one late pass: two frames never shown
  slots.skipped(2);
  slots.skipped(0);
  EXPECT_EQ(slots.slots(), 100);
  EXPECT_EQ(slots.missed(), 4);
  EXPECT_DOUBLE_EQ(slots.missed_share(), 0.04);
  EXPECT_EQ(slots.report(), "4 of 100 60 Hz slots missed (4.00 %)");
}

}  // namespace
}  // namespace kick::app
