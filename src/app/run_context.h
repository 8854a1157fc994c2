#pragma once
// What every command of the program sets up first and owns for the whole run: the data
// directory, the log file in it, the saved-progress store and the run's state
// (RunState: the game globals, the store's binding, the static instances).

#include <memory>
#include <optional>
#include <string>

#include "platform/store/prefs_store.h"
#include "progress/run_state.h"

namespace kick::app {

class RunContext {
 public:
  // `data_dir` or the default XDG one: made if missing, with the log file and the store in
  // it. Null (after one line on stderr naming `program`) when it cannot be used.
  static std::unique_ptr<RunContext> open(const std::optional<std::string>& data_dir,
                                          const char* program);
  // No data directory at all: a store in memory that the run forgets, and no log file.
  static std::unique_ptr<RunContext> in_memory();
  ~RunContext();

  const std::string& data_dir() const { return data_dir_; }  // empty in memory
  PrefsStore& store() { return *store_; }
  RunState& state() { return *state_; }

 private:
  RunContext() = default;
  void bind();

  std::string data_dir_;
  std::unique_ptr<PrefsStore> store_;
  std::unique_ptr<RunState> state_;  // binds store_, so it goes first
  bool log_file_ = false;
};

}  // namespace kick::app
