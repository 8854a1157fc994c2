#include "platform/store/prefs_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace kick::prefs_file {
namespace {

namespace fs = std::filesystem;

// What lies beside a store as it runs: its write-ahead journal, a rollback journal, and
// the journal's shared-memory index.
constexpr const char* kJournals[] = {"-wal", "-journal", "-shm"};

std::string time_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

Lock::Lock(const std::string& file) {
#ifdef __EMSCRIPTEN__
  // A page is the only process on its copy of the data directory: there is no one to wait
  // for, and the browser's file layer has no locks to take.
  static_cast<void>(file);
  locked_ = true;
  return;
#endif
  const std::string name = file + ".lock";
  fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd_ < 0) {
    error_ = "cannot open " + name + ": " + std::strerror(errno);
    return;
  }
  int rc;
  while ((rc = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    held_by_other_ = errno == EWOULDBLOCK;
    error_ = held_by_other_ ? "another copy of the game holds " + name
                            : "cannot lock " + name + ": " + std::strerror(errno);
    return;
  }
  locked_ = true;
}

Lock::~Lock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

bool move_aside(const std::string& path, std::string& moved_to, std::string& error) {
  std::error_code ec;
  std::string base = path + ".corrupt-" + time_stamp();
  moved_to = base;
  for (int n = 2; fs::exists(moved_to, ec) || fs::exists(moved_to + "-wal", ec); ++n)
    moved_to = base + "-" + std::to_string(n);

  // The name it goes to is written down first, so that a move cut short (the game killed
  // between the renames) is finished by the next start, the file and its journal together.
  const std::string marker = path + ".moving";
  {
    std::ofstream out(marker, std::ios::trunc);
    out << fs::path(moved_to).filename().string();
    if (!out.flush()) {
      error = "cannot write " + marker;
      return false;
    }
  }
  // A journal left beside the fresh file would be replayed into it, so one that cannot
  // be moved must at least go.
  for (const char* suffix : kJournals) {
    std::string from = path + suffix;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, moved_to + suffix, ec);
    if (ec && !fs::remove(from, ec)) {
      error = "cannot remove " + from;
      return false;
    }
  }
  if (fs::exists(path, ec)) {
    fs::rename(path, moved_to, ec);
    if (ec) {
      error = ec.message();
      return false;
    }
  }
  fs::remove(marker, ec);
  return true;
}

bool move_journal_aside(const std::string& path, std::string& moved_to, std::string& error) {
  std::error_code ec;
  const std::string base = path + "-wal.foreign-" + time_stamp();
  moved_to = base;
  for (int n = 2; fs::exists(moved_to, ec); ++n) moved_to = base + "-" + std::to_string(n);
  fs::rename(path + "-wal", moved_to, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  fs::remove(path + "-shm", ec);
  return true;
}

std::string complete_cut_move(const std::string& path) {
  std::error_code ec;
  const std::string marker = path + ".moving";
  if (!fs::is_regular_file(marker, ec)) return "";
  // Under the lock: a copy that holds it may be moving the file now.
  Lock lock(path);
  if (!lock.locked()) return "";
  std::string name;
  {
    std::ifstream in(marker);
    std::getline(in, name);
  }
  const std::string prefix = fs::path(path).filename().string() + ".corrupt-";
  std::string moved_to;
  // Only a name beside the file, as move_aside writes it; anything else is no move of ours.
  if (name.rfind(prefix, 0) == 0 && name.find('/') == std::string::npos) {
    moved_to = (fs::path(path).parent_path() / name).string();
    for (const char* suffix : {"-wal", "-journal", "-shm", ""}) {
      if (!fs::exists(path + suffix, ec)) continue;
      fs::rename(path + suffix, moved_to + suffix, ec);
      if (ec) return "";  // the marker stays for the next try
    }
  }
  fs::remove(marker, ec);
  return moved_to;
}

// A missing -wal file sets ec and so counts the same as an empty one.
bool has_journal_content(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path + "-wal", ec);
  return !ec && size > 0;
}

bool has_no_companions(const std::string& path) {
  std::error_code ec;
  return !fs::exists(path + "-wal", ec) && !fs::exists(path + "-shm", ec);
}

// Missing names are passed over; an empty result means none of the four was found to be something
// else than a regular file, such as a directory.
std::string first_irregular(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::error_code ec;
    const std::string name = path + suffix;
    const auto status = fs::status(name, ec);
    if (ec || status.type() == fs::file_type::not_found) continue;
    if (status.type() != fs::file_type::regular) return name;
  }
  return "";
}

// Left bare, ? would start the query, # a fragment and % an escape. Path a?b with query mode=ro
// becomes file:a%3Fb?mode=ro.
std::string uri(const std::string& path, const std::string& query) {
  std::string out = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "?" + query;
}

}  // namespace kick::prefs_file
