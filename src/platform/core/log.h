#pragma once
// Diagnostic log lines: to stderr and, once a file is opened, to the log file in
// the data directory. Tests can capture lines with a sink.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kick {

// Writes one line (a newline is added).
void log_line(std::string_view line);

template <class... Args>
void logf(fmt::format_string<Args...> format, Args&&... args) {
  log_line(fmt::format(format, std::forward<Args>(args)...));
}

namespace log {
// Appends every following line to `path` too; returns false (and says so on stderr) if it cannot.
bool open_file(const std::string& path);
void close_file();
// Mutes stderr (the file and sinks still get the lines); tests and sim use it.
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
