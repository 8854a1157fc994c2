#pragma once
// The run's log, in three kinds of line: diagnostics (log_debug) are kept only with
// --verbose; the run's record (log_line, logf) goes to the log file; what the user must
// see (log_user) goes to stderr as well. With --verbose every line goes to both. Tests see
// every line, whatever its kind, through a sink.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kick {

// Each writes one line (a newline is added).
void log_line(std::string_view line);
void log_user(std::string_view line);
void log_debug(std::string_view line);

template <class... Args>
void logf(fmt::format_string<Args...> format, Args&&... args) {
  log_line(fmt::format(format, std::forward<Args>(args)...));
}

namespace log {
// Runs' files kept beside the current one: "<path>.1" is the run before, and so on.
inline constexpr int kKeptRuns = 3;
// A run's file stops growing here, with one last line saying so.
inline constexpr long kMaxFileBytes = 8L << 20;

// Starts this run's file at `path`: the earlier runs' files move along ("<path>.1" ...),
// and a fresh one is begun. Only a regular file is written (a FIFO, a directory or a
// symbolic link in its place is left alone); false, with *why, when there is none.
bool open_file(const std::string& path, std::string* why = nullptr);
void close_file();
// Diagnostics kept, and every line to stderr too.
void set_verbose(bool verbose);
bool verbose();
// Every line but the diagnostics to stderr (commands that keep no log file).
void set_all_to_stderr(bool all);
// Nothing to stderr (tests); the file and sinks still get their lines.
void set_quiet(bool quiet);
// A sink sees every line; returns an id for remove_sink.
int add_sink(std::function<void(std::string_view)> sink);
void remove_sink(int id);
}  // namespace log

// Captures log lines for the lifetime of the object (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  bool contains(std::string_view text) const;
  int count(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;  // every line written while alive
  int id_;                          // sink id
};

}  // namespace kick
