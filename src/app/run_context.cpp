#include "app/run_context.h"

#include <cstdio>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/store/paths.h"
#include "progress/player_prefs_manager.h"

namespace kick::app {

std::unique_ptr<RunContext> RunContext::open(const Options& options) {
  auto context = std::make_unique<RunContext>();
  context->data_dir_ = paths::data_dir(options.data_dir);
  std::string why;
  if (!paths::ensure_writable_dir(context->data_dir_, &why)) {
    std::fprintf(stderr, "kickabout: cannot use the data directory %s: %s\n", context->data_dir_.c_str(),
                 why.c_str());
    return nullptr;
  }
  namespace fs = std::filesystem;
  log::open_file((fs::path(context->data_dir_) / "kickabout.log").string());
  context->store_ = PrefsStore::open((fs::path(context->data_dir_) / "prefs.db").string());
  PlayerPrefsManager::Bind(context->store_.get());
  return context;
}

RunContext::~RunContext() {
  PlayerPrefsManager::Bind(nullptr);
  log::close_file();
}

}  // namespace kick::app
