/*
 * Writes the event log line by line to a file, FIFO, device or standard output. open() settles
 * what the path is before anything is emptied, attach() makes the engine hand its lines to
 * write(), and finish() flushes, closes a file and reports. They share failure_: the first error
 * is kept there and stops later writes and flushes.
 */
#include "app/event_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "match/hud.h"
#include "match/in_game_state.h"
#include "platform/core/engine.h"

using namespace game;

namespace kick::app {

std::unique_ptr<EventFile> EventFile::open(const std::string& path, std::string* error) {
  std::unique_ptr<EventFile> f(new EventFile());
  f->path_ = path;
  auto fail = [&](const std::string& why) {
    *error = "cannot write the events file " + path + ": " + why;
    return nullptr;
  };
  if (path == "-") {
    f->file_ = stdout;
    f->standard_output_ = true;
    return f;
  }
  // Not emptied yet: only once it is known to be a regular file. Non-blocking, so a FIFO
  // with no reader says so instead of holding the open.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  // ENXIO is what a write-only, non-blocking open gives for a FIFO without a reader, but other
  // special files can give it too, hence the stat. Only a FIFO is opened again, this time blocking
  // until a reader comes.
  if (fd < 0 && errno == ENXIO) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return fail(std::strerror(ENXIO));
    std::fprintf(stderr, "kickabout: waiting for a reader of the FIFO %s\n", path.c_str());
    while ((fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
  }
  if (fd < 0) return fail(std::strerror(errno));
  // Closes the descriptor on each refusal below. Once fdopen() has taken it over, fd becomes -1,
  // so that only fclose() closes it.
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (S_ISBLK(st.st_mode))
    return fail("a disk device; name a file, a FIFO, a character device or -");
  if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) return fail(std::strerror(errno));
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  f->file_ = ::fdopen(fd, "w");
  if (!f->file_) return fail(std::strerror(errno));
  closer.fd = -1;
  return f;
}

EventFile::~EventFile() {
  if (file_ && !standard_output_) std::fclose(file_);
}

void EventFile::attach(Engine& engine, nlohmann::json common) {
  engine.events().set_common_fields(std::move(common));
  engine.events().set_writer([this](const std::string& line) { write(line); });
  // Gives 0 while there is no referee or it has no scorer time.
  engine.events().set_clock([] {
    auto* referee = InGameState_Script::instance.get();
    return referee && referee->scorerTime ? static_cast<double>(referee->scorerTime->timeMatch)
                                          : 0.0;
  });
}

// Must run straight after the call that failed, before another one can change errno.
void EventFile::failed() {
  if (failure_.empty()) failure_ = std::strerror(errno);
}

void EventFile::write(const std::string& line) {
  if (!file_ || !failure_.empty()) return;
  if (std::fputs(line.c_str(), file_) == EOF || std::fputc('\n', file_) == EOF) failed();
}

void EventFile::flush() {
  if (file_ && failure_.empty() && std::fflush(file_) != 0) failed();
}

bool EventFile::finish(std::string* error) {
  if (!file_) return true;
  flush();
  if (failure_.empty() && std::ferror(file_)) failure_ = "a write failed";
  if (!standard_output_) {
    // Only a file keeps what is written; a FIFO or a device has nothing to sync.
    struct stat st {};
    // The flush has to come first: fsync() reaches only what has left stdio's buffer.
    if (::fstat(fileno(file_), &st) == 0 && S_ISREG(st.st_mode) && ::fsync(fileno(file_)) != 0)
      failed();
    if (std::fclose(file_) != 0) failed();
    // Keeps the destructor from closing the file a second time.
    file_ = nullptr;
  }
  if (!failure_.empty() && error)
    *error = "could not write the events file " + path_ + ": " + failure_;
  return failure_.empty();
}

}  // namespace kick::app
