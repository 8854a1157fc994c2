#pragma once
// Input by script, for tests and the simulator: actions fed to the frame's input state at
// the frames they are due, in place of a device.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/core/input.h"

namespace kick {

// A script of input actions by frame number (frames since the scene started),
// for tests and the simulator.
class ScriptedInput : public InputSource {
 public:
  using Action = std::function<void(Input&)>;
  // Runs `action` at the start of frame `frame` (scene frames, counted from 1).
  ScriptedInput& at(int64_t frame, Action action);
  // Runs `action` at the start of every frame.
  ScriptedInput& every_frame(std::function<void(Input&, Engine&)> action);
  void poll(Input& input, Engine& engine) override;

 private:
  std::multimap<int64_t, Action> actions_;
  std::vector<std::function<void(Input&, Engine&)>> every_;
};

}  // namespace kick
