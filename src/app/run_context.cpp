#include "app/run_context.h"

#include <cstdio>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/store/paths.h"

namespace kick::app {

std::unique_ptr<RunContext> RunContext::open(const std::optional<std::string>& data_dir,
                                             const char* program) {
  std::unique_ptr<RunContext> context(new RunContext);
  context->data_dir_ = paths::data_dir(data_dir);
  std::string why;
  if (!paths::ensure_writable_dir(context->data_dir_, &why)) {
    std::fprintf(stderr, "%s: cannot use the data directory %s: %s\n", program,
                 context->data_dir_.c_str(), why.c_str());
    return nullptr;
  }
  namespace fs = std::filesystem;
  log::open_file((fs::path(context->data_dir_) / "kickabout.log").string());
  context->log_file_ = true;
  context->store_ = PrefsStore::open((fs::path(context->data_dir_) / "prefs.db").string());
  context->bind();
  return context;
}

std::unique_ptr<RunContext> RunContext::in_memory() {
  std::unique_ptr<RunContext> context(new RunContext);
  context->store_ = PrefsStore::open_in_memory();
  context->bind();
  return context;
}

void RunContext::bind() {
  state_ = std::make_unique<RunState>(store_.get());
}

RunContext::~RunContext() {
  state_.reset();
  store_.reset();
  if (log_file_) log::close_file();
}

}  // namespace kick::app
