#pragma once
// A small filesystem of a test's own: a tmpfs mounted on a scratch directory, which only
// root may do. Where it cannot be had, the test skips and says why.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#ifndef __EMSCRIPTEN__
#include <sys/mount.h>
#endif
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace kick::test {

class SmallDisk {
 public:
  explicit SmallDisk(const std::string& size = "1m") : options_("size=" + size) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kickabout-disk-XXXXXX");
    if (!mkdtemp(pattern.data())) {
      why_ = std::string("mkdtemp: ") + std::strerror(errno);
      return;
    }
    dir_ = pattern;
#ifdef __EMSCRIPTEN__
    why_ = "web build: no filesystem of its own can be mounted under node";
#else
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options_.c_str()) != 0) {
      why_ = std::string("cannot mount a small tmpfs here (") + std::strerror(errno) +
             "); run as root to include it";
      return;
    }
    mounted_ = true;
#endif
  }
  ~SmallDisk() {
#ifndef __EMSCRIPTEN__
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
#endif
    if (!dir_.empty()) ::rmdir(dir_.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }

  // Takes every free block with a file of its own; unfill() gives them back.
  void fill() {
    const int fd = ::open(path(kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    ASSERT_GE(fd, 0);
    std::vector<char> block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    // The last partial block.
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }
  void unfill() { ::unlink(path(kFiller).c_str()); }
  long free_bytes() const {
    struct statvfs s {};
    return ::statvfs(dir_.c_str(), &s) == 0 ? static_cast<long>(s.f_bavail * s.f_frsize) : -1;
  }
  bool set_read_only(bool read_only) {
#ifdef __EMSCRIPTEN__
    static_cast<void>(read_only);
    return false;
#else
    unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (read_only ? MS_RDONLY : 0);
    return ::mount(nullptr, dir_.c_str(), nullptr, flags, options_.c_str()) == 0;
#endif
  }

 private:
  static constexpr const char* kFiller = "filler";
  std::string options_;
  std::string dir_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace kick::test

#define SKIP_WITHOUT(disk) \
  if (!(disk).mounted()) GTEST_SKIP() << (disk).why()
