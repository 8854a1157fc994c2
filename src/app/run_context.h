#pragma once
// What every command of the program sets up first: the data directory, the log
// file in it, and the saved-progress store bound for the game's accessors.

#include <memory>
#include <string>

#include "app/options.h"
#include "platform/store/prefs_store.h"

namespace kick::app {

class RunContext {
 public:
  // Null (after one line on stderr) when the data directory cannot be used.
  static std::unique_ptr<RunContext> open(const Options& options);
  ~RunContext();

  const std::string& data_dir() const { return data_dir_; }
  PrefsStore& store() { return *store_; }

 private:
  std::string data_dir_;
  std::unique_ptr<PrefsStore> store_;
};

}  // namespace kick::app
