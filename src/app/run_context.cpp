/*
 * Sets up what a run owns in one of three ways: a writable data directory, a directory that is
 * only looked at, or nothing on disk. The two that use a directory resolve it first and print a
 * line to stderr and return null when they cannot go on. All three then put a store in place and
 * end in bind(), which builds the run state over it. The destructor takes these apart in the
 * opposite order.
 */
#include "app/run_context.h"

#include <cstdio>
#include <filesystem>

#include "app/options.h"
#include "platform/core/log.h"
#include "platform/store/paths.h"

using namespace game;

namespace kick::app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreFile = "prefs.db";
constexpr const char* kLogFile = "kickabout.log";

}  // namespace

std::unique_ptr<RunContext> RunContext::open(const std::optional<std::string>& data_dir,
                                             const char* program, int* exit_code) {
  // The constructor is private, so make_unique cannot be used. The early returns below destroy a
  // half-built context, so the destructor has to cope with a null state_ and store_.
  std::unique_ptr<RunContext> context(new RunContext);
  context->data_dir_ = paths::data_dir(data_dir);
  if (context->data_dir_.empty()) {
    std::fprintf(stderr, "%s: no data directory: %s\n", program, paths::kNoDataDir);
    if (exit_code) *exit_code = kExitFailed;
    return nullptr;
  }
  std::string why;
  if (!paths::ensure_dir(context->data_dir_, &why)) {
    std::fprintf(stderr, "%s: cannot use the data directory %s: %s\n", program,
                 context->data_dir_.c_str(), why.c_str());
    if (exit_code) *exit_code = data_dir ? kExitUsage : kExitFailed;
    return nullptr;
  }
  const std::string log_path = (fs::path(context->data_dir_) / kLogFile).string();
  // A log that cannot be opened does not stop the run. log_file_ then stays false, and the
  // destructor leaves the log alone.
  if (log::open_file(log_path, &why))
    context->log_file_ = true;
  else
    std::fprintf(stderr, "%s: not writing the log %s: %s\n", program, log_path.c_str(),
                 why.c_str());
  context->store_ = PrefsStore::open((fs::path(context->data_dir_) / kStoreFile).string());
  context->bind();
  return context;
}

std::unique_ptr<RunContext> RunContext::open_to_read(const std::optional<std::string>& data_dir,
                                                     const char* program, std::string* note,
                                                     int* exit_code) {
  // Comes first so that log lines from the steps below go to stderr too. The switch is not turned
  // back here.
  log::set_all_to_stderr(true);
  std::unique_ptr<RunContext> context(new RunContext);
  context->data_dir_ = paths::data_dir(data_dir);
  if (context->data_dir_.empty()) {
    std::fprintf(stderr, "%s: no data directory: %s\n", program, paths::kNoDataDir);
    *exit_code = kExitFailed;
    return nullptr;
  }
  std::error_code ec;
  if (!fs::is_directory(context->data_dir_, ec)) {
    // A missing directory is fine only when it is the default one. A directory the user named, or
    // a default path that exists but is something else, falls through to the error.
    if (!data_dir && !fs::exists(context->data_dir_, ec)) {
      // Nothing played yet on this machine: the defaults are the progress.
      *note = "nothing is saved yet (no " + context->data_dir_ + ")";
      context->store_ = PrefsStore::open_in_memory();
      context->bind();
      return context;
    }
    std::fprintf(stderr, "%s: no data directory %s\n", program, context->data_dir_.c_str());
    *exit_code = data_dir ? kExitUsage : kExitFailed;
    return nullptr;
  }
  const std::string path = (fs::path(context->data_dir_) / kStoreFile).string();
  if (!fs::exists(path, ec)) {
    *note = "nothing is saved yet (no " + path + ")";
    context->store_ = PrefsStore::open_in_memory();
  } else {
    std::string why;
    context->store_ = PrefsStore::open_to_read(path, &why);
    if (!context->store_) {
      // rfind from position 0 tests for a prefix: the reason has to begin with "damaged", not just
      // contain it.
      const bool damaged = why.rfind("damaged", 0) == 0;
      std::fprintf(stderr, "%s: cannot read %s (%s)%s\n", program, path.c_str(), why.c_str(),
                   damaged ? "; the game moves it aside when it next starts" : "");
      *exit_code = kExitFailed;
      return nullptr;
    }
  }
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
  // RunState gets a plain pointer, so store_ must be set before this call and must outlive state_.
  state_ = std::make_unique<RunState>(store_.get());
}

RunContext::~RunContext() {
  // The state goes before the store it points to. The log closes last, so lines written while
  // those two shut down still have their file; leaving this to the members' own destruction would
  // run it after the close.
  state_.reset();
  store_.reset();
  if (log_file_) log::close_file();
}

}  // namespace kick::app
