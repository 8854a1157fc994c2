#include "app/frame_slots.h"

#include <fmt/format.h>

namespace kick::app {

void FrameSlots::drawn(int steps) {
  if (steps <= 0) return;  // a pass that only redrew: no slot of its own
  slots_ += steps;
  missed_ += steps - 1;
}

void FrameSlots::skipped(int64_t slots) {
  if (slots <= 0) return;
  slots_ += slots;
  missed_ += slots;
}

double FrameSlots::missed_share() const {
  return slots_ > 0 ? static_cast<double>(missed_) / static_cast<double>(slots_) : 0.0;
}

std::string FrameSlots::report() const {
  return fmt::format("{} of {} 60 Hz slots missed ({:.2f} %)", missed_, slots_,
                     100.0 * missed_share());
}

}  // namespace kick::app
