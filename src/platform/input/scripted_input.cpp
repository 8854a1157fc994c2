/*
 * Feeds input from stored callbacks, run whenever poll is called.
 */
#include "platform/input/scripted_input.h"

#include "platform/core/engine.h"

namespace kick {

ScriptedInput& ScriptedInput::at(int64_t frame, Action action) {
  actions_.emplace(frame, std::move(action));
  return *this;
}

ScriptedInput& ScriptedInput::every_frame(std::function<void(Input&, Engine&)> action) {
  every_.push_back(std::move(action));
  return *this;
}

void ScriptedInput::poll(Input& input, Engine& engine) {
  // Actions sharing a frame run in the order they were added, and before the every-frame ones.
  // Nothing is erased after running.
  auto [first, last] = actions_.equal_range(engine.time().scene_frame());
  for (auto it = first; it != last; ++it) it->second(input);
  for (auto& action : every_) action(input, engine);
}

}  // namespace kick
