#pragma once
// The state one run of the game keeps outside its scenes: the game globals of `Constants`,
// the saved-progress binding of PlayerPrefsManager, and the static instances and registries
// the components publish themselves in. The run context owns one for the program's life;
// the simulator resets it before each match so every match starts like a fresh run, and
// each test makes its own.
//
// Each layer says once how its statics go back to their program-start values, next to
// their definitions:
//   const RunState::Reset kReset([] { InGameState_Script::instance.reset(); });

#include <functional>

namespace kick {
class PrefsStore;
}

namespace game {

class RunState {
 public:
  // Binds `store` (not owned; outlives this) for the saved progress and resets everything.
  explicit RunState(kick::PrefsStore* store);
  ~RunState();  // resets everything and unbinds the store
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  // Puts every registered static back to its program-start value; the store stays bound.
  void reset();

  // Registers how some statics are put back; made at static initialisation.
  class Reset {
   public:
    explicit Reset(std::function<void()> reset);
  };
};

}  // namespace game
