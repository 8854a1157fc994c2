#pragma once
// Shared bits of the input tests: each starts like a fresh run (program-start globals, an
// empty axis registry, a preference store of its own), with set-up complaints kept quiet.

#include <gtest/gtest.h>

#include "input/virtual_input.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "progress/constants.h"
#include "progress/fresh_run.h"
#include "progress/player_prefs_manager.h"

namespace game {

namespace input_test {

class Globals {
 public:
  Globals() { kick::log::set_quiet(true); }  // set-up complaints of a ball without a match
  ~Globals() { kick::log::set_quiet(false); }
  void reset() { run_.state().reset(); }  // as if the run began again

 private:
  FreshRun run_;
};

}  // namespace input_test

}  // namespace game
