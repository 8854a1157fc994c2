#pragma once
// The 60 Hz slots of a windowed run and how many of them missed: a slot whose frame was
// simulated but never drawn on its own (a late pass caught up on it) or skipped outright
// (the game fell so far behind that it slowed down). The exit line reports the share.

#include <cstdint>
#include <string>

namespace kick::app {

class FrameSlots {
 public:
  // A drawn pass that stepped `steps` frames (one on time, more after a late pass).
  void drawn(int steps);
  // Slots given up because the loop fell too far behind to catch them up.
  void skipped(int64_t slots);

  int64_t slots() const { return slots_; }
  int64_t missed() const { return missed_; }
  double missed_share() const;  // 0 to 1; 0 before any slot
  // "12 of 3600 60 Hz slots missed (0.33 %)".
  std::string report() const;

 private:
  int64_t slots_ = 0;   // simulated or skipped
  int64_t missed_ = 0;  // of them, not drawn on their own
};

}  // namespace kick::app
