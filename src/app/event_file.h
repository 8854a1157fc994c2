#pragma once
// Where `--events FILE` sends the event log (one JSON object per line, see
// platform/core/events.h): what the user named, written in place and never replaced: a
// regular file (created, or emptied), through a symbolic link too; a FIFO (after a line
// on stderr while it waits for a reader); a character device such as /dev/null; or
// standard output for "-". A directory or a disk device is refused.

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace kick {
class Engine;
}

namespace kick::app {

class EventFile {
 public:
  // Null with *error ("cannot write the events file PATH: why") when it cannot be written.
  static std::unique_ptr<EventFile> open(const std::string& path, std::string* error);
  ~EventFile();
  EventFile(const EventFile&) = delete;
  EventFile& operator=(const EventFile&) = delete;

  // Sends the engine's events here, with the match clock when a match runs and
  // `common` on every line. The file must outlive the engine's use of it.
  void attach(Engine& engine, nlohmann::json common = nlohmann::json::object());
  // A write that fails (a full disk, a FIFO whose reader left) is kept to be reported by
  // finish(), with its cause; nothing more is written after it.
  void write(const std::string& line);
  void flush();
  // Flushes, and closes and syncs a file; false (with *error) if any write failed.
  bool finish(std::string* error);

 private:
  EventFile() = default;
  void failed();  // notes errno's cause, the first time
  std::FILE* file_ = nullptr;
  bool standard_output_ = false;
  std::string path_;
  std::string failure_;  // the first write's failure, "" while all went well
};

}  // namespace kick::app
