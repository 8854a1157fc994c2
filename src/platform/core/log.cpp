#include "platform/core/log.h"

#include <cstdio>
#include <map>
#include <vector>

namespace kick {
namespace {
struct LogState {
  std::FILE* file = nullptr;
  bool quiet = false;
  int next_id = 1;
  std::map<int, std::function<void(std::string_view)>> sinks;
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void log_line(std::string_view line) {
  auto& s = state();
  if (!s.quiet) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (s.file) {
    std::fwrite(line.data(), 1, line.size(), s.file);
    std::fputc('\n', s.file);
    std::fflush(s.file);
  }
  for (auto& [id, sink] : s.sinks) sink(line);
}

namespace log {
bool open_file(const std::string& path) {
  close_file();
  state().file = std::fopen(path.c_str(), "a");
  if (!state().file) {
    std::fprintf(stderr, "cannot open the log file %s\n", path.c_str());
    return false;
  }
  return true;
}
void close_file() {
  if (state().file) std::fclose(state().file);
  state().file = nullptr;
}
void set_quiet(bool quiet) { state().quiet = quiet; }
int add_sink(std::function<void(std::string_view)> sink) {
  int id = state().next_id++;
  state().sinks.emplace(id, std::move(sink));
  return id;
}
void remove_sink(int id) { state().sinks.erase(id); }
}  // namespace log

LogCapture::LogCapture()
    : id_(log::add_sink([this](std::string_view line) { lines_.emplace_back(line); })) {}
LogCapture::~LogCapture() { log::remove_sink(id_); }
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }
int LogCapture::count(std::string_view text) const {
  int n = 0;
  for (auto& l : lines_)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace kick
