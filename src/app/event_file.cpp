#include "app/event_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "match/hud.h"
#include "match/in_game_state.h"
#include "platform/core/engine.h"

namespace kick::app {

std::unique_ptr<EventFile> EventFile::open(const std::string& path, std::string* error) {
  std::unique_ptr<EventFile> f(new EventFile());
  f->path_ = path;
  auto fail = [&](const char* why) {
    *error = "cannot write the events file " + path + ": " + why;
    return nullptr;
  };
  if (path == "-") {
    f->file_ = stdout;
    f->standard_output_ = true;
    return f;
  }
  // Non-blocking, so a FIFO without a reader fails here instead of waiting for one.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("not a regular file");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  f->file_ = ::fdopen(fd, "w");
  if (!f->file_) {
    ::close(fd);
    return fail(std::strerror(errno));
  }
  return f;
}

EventFile::~EventFile() {
  if (file_ && !standard_output_) std::fclose(file_);
}

void EventFile::attach(Engine& engine, nlohmann::json common) {
  engine.events().set_common_fields(std::move(common));
  engine.events().set_writer([this](const std::string& line) { write(line); });
  engine.events().set_clock([] {
    auto* referee = InGameState_Script::instance.get();
    return referee && referee->scorerTime ? static_cast<double>(referee->scorerTime->timeMatch)
                                          : 0.0;
  });
}

void EventFile::write(const std::string& line) {
  if (!file_) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
}

void EventFile::flush() {
  if (file_) std::fflush(file_);
}

bool EventFile::finish(std::string* error) {
  if (!file_) return true;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
  if (!standard_output_) {
    ok = ::fsync(fileno(file_)) == 0 && ok;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
  }
  if (!ok && error)
    *error = "could not finish the events file " + path_ + ": " + std::strerror(errno);
  return ok;
}

}  // namespace kick::app
