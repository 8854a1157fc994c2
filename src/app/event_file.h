#pragma once
// Where `--events FILE` sends the event log (one JSON object per line, see
// platform/core/events.h): the file the user named, created or emptied and written in
// place, or standard output for "-". Only a regular file is written, so a FIFO or a
// device named by mistake is refused at once rather than hung on.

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
  void write(const std::string& line);
  void flush();
  // Flushes, and closes and syncs a file; false (with *error) if any write failed.
  bool finish(std::string* error);

 private:
  EventFile() = default;
  std::FILE* file_ = nullptr;
  bool standard_output_ = false;
  std::string path_;
};

}  // namespace kick::app
