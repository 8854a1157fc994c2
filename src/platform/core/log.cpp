/*
 * Routes each line to the sinks, the run's file and stderr, depending on its kind and the flags in
 * one shared state. Sinks come first and see everything; the verbose flag then decides whether
 * diagnostics go further. Opening a file shifts the earlier runs' files along before starting a
 * new one. Without an open file, lines still reach the sinks and stderr.
 */
#include "platform/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace kick {
namespace {

enum class Kind { debug, record, user };

struct LogState {
  std::FILE* file = nullptr;
  // Counts newlines too; reset by open_file.
  long written = 0;  // bytes in this run's file
  bool verbose = false;
  bool all_to_stderr = false;
  bool quiet = false;
  int next_id = 1;
  std::map<int, std::function<void(std::string_view)>> sinks;
};
// Built on first use, so logging works even from another file's static initializers.
LogState& state() {
  static LogState s;
  return s;
}

void write_to_file(LogState& s, std::string_view line) {
  if (!s.file) return;
  // The extra 1 is the newline. With 8388507 bytes written, a 100-character line lands exactly on
  // the 8388608 limit and is kept; one byte more and the file closes.
  if (s.written + static_cast<long>(line.size()) + 1 > log::kMaxFileBytes) {
    std::fprintf(s.file, "log: this run's file is full (%ld bytes); later lines are dropped\n",
                 log::kMaxFileBytes);
    std::fclose(s.file);
    // A null file makes every later call return at once, so the closing notice appears once.
    s.file = nullptr;
    return;
  }
  std::fwrite(line.data(), 1, line.size(), s.file);
  std::fputc('\n', s.file);
  // Flushed per line, so the log is complete up to the last line if the process crashes.
  std::fflush(s.file);
  s.written += static_cast<long>(line.size()) + 1;
}

void write(Kind kind, std::string_view line) {
  auto& s = state();
  // The map is being walked, so a sink must not remove itself from inside its call.
  for (auto& [id, sink] : s.sinks) sink(line);
  if (kind == Kind::debug && !s.verbose) return;
  write_to_file(s, line);
  const bool to_stderr = kind == Kind::user || s.verbose || s.all_to_stderr;
  if (to_stderr && !s.quiet) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
}

bool is_regular_or_absent(const std::string& path, std::string* why) {
  // lstat reports on a link itself instead of following it to its target.
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISREG(st.st_mode)) return true;
  if (why)
    *why = S_ISLNK(st.st_mode) ? "a symbolic link, not a regular file" : "not a regular file";
  return false;
}

}  // namespace

void log_line(std::string_view line) {
  write(Kind::record, line);
}
void log_user(std::string_view line) {
  write(Kind::user, line);
}
void log_debug(std::string_view line) {
  write(Kind::debug, line);
}

namespace log {

bool open_file(const std::string& path, std::string* why) {
  // Closed first, so a refused path leaves no file open, not the previous one.
  close_file();
  if (!is_regular_or_absent(path, why)) return false;
  // The oldest goes, the others move along one; only regular files are touched.
  auto kept = [&](int n) { return n == 0 ? path : path + "." + std::to_string(n); };
  std::string ignored;
  // Runs from the oldest down, so each target has already moved: ".2" to ".3", ".1" to ".2", then
  // the path itself to ".1". The other direction would overwrite files before they moved.
  for (int n = kKeptRuns - 1; n >= 0; --n)
    if (is_regular_or_absent(kept(n), &ignored) && is_regular_or_absent(kept(n + 1), &ignored))
      std::rename(kept(n).c_str(), kept(n + 1).c_str());
  // Non-blocking and not through a link: whatever took the name meanwhile is refused, not
  // waited on or written through.
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (why) *why = errno == ELOOP ? "a symbolic link, not a regular file" : std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Checks the opened descriptor, not the name, which could have changed since the first check.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    if (why) *why = "not a regular file";
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // On success the stream owns the descriptor and fclose closes it; on failure it must be closed
  // by hand.
  state().file = ::fdopen(fd, "w");
  if (!state().file) {
    if (why) *why = std::strerror(errno);
    ::close(fd);
    return false;
  }
  state().written = 0;
  return true;
}
void close_file() {
  if (state().file) std::fclose(state().file);
  state().file = nullptr;
}
void set_verbose(bool verbose) {
  state().verbose = verbose;
}
bool verbose() {
  return state().verbose;
}
void set_all_to_stderr(bool all) {
  state().all_to_stderr = all;
}
void set_quiet(bool quiet) {
  state().quiet = quiet;
}
int add_sink(std::function<void(std::string_view)> sink) {
  // Ids count up and are not reused, so a stale id cannot remove a newer sink.
  int id = state().next_id++;
  state().sinks.emplace(id, std::move(sink));
  return id;
}
void remove_sink(int id) {
  state().sinks.erase(id);
}
}  // namespace log

// The sink holds this object's address, so the destructor must remove it.
LogCapture::LogCapture()
    : id_(log::add_sink([this](std::string_view line) { lines_.emplace_back(line); })) {}
LogCapture::~LogCapture() {
  log::remove_sink(id_);
}
bool LogCapture::contains(std::string_view text) const {
  return count(text) > 0;
}
// Counts matching lines, not occurrences: a line with the text twice adds one.
int LogCapture::count(std::string_view text) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace kick
