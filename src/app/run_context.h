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
  // `data_dir` or the default XDG one: made if missing, with this run's log file and the
  // store in it. A directory that cannot be written still serves, read only (the log then
  // goes nowhere but stderr's share of it). Null, after one line on stderr naming
  // `program`, when it is not a directory and cannot be made one; *exit_code then says
  // whose fault that was (kExitUsage for a directory the user named).
  static std::unique_ptr<RunContext> open(const std::optional<std::string>& data_dir,
                                          const char* program, int* exit_code = nullptr);
  // For looking only: creates, rotates and moves nothing, keeps no log file (the log's
  // lines go to stderr). With no saved progress there, a store in memory with the
  // defaults; `*note` then says why. Null after one line on stderr when the directory is
  // not there or the saved progress cannot be read (*exit_code as above).
  static std::unique_ptr<RunContext> open_to_read(const std::optional<std::string>& data_dir,
                                                  const char* program, std::string* note,
                                                  int* exit_code);
  // No data directory at all: a store in memory that the run forgets, and no log file.
  static std::unique_ptr<RunContext> in_memory();
  ~RunContext();

  const std::string& data_dir() const { return data_dir_; }  // empty in memory
  PrefsStore& store() { return *store_; }
  game::RunState& state() { return *state_; }

 private:
  RunContext() = default;
  void bind();

  std::string data_dir_;
  std::unique_ptr<PrefsStore> store_;
  std::unique_ptr<game::RunState> state_;  // binds store_, so it goes first
  bool log_file_ = false;
};

}  // namespace kick::app
