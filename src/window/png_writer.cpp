/*
 * Checks that the pixel buffer fits the given size, encodes it as PNG in memory and then writes
 * the result to the path. The path is opened, and so truncated, only once the encoding has worked,
 * so a wrong size or a failed encoding leaves an existing file as it was.
 */
#include "window/png_writer.h"

#include <fcntl.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/log.h"

namespace kick::gl {
namespace {

void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Every byte written and the file closed (a regular file also synced), or errno's cause.
std::string write_all(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  std::string failure;
  // A write may take fewer bytes than asked, so `at` moves on by what was taken; EINTR just tries
  // again.
  for (size_t at = 0; at < bytes.size() && failure.empty();) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n > 0)
      at += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR)
      failure = std::strerror(errno);
  }
  struct stat st {};
  // Only regular files are synced, because fsync fails on things like pipes.
  if (failure.empty() && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(fd) != 0)
    failure = std::strerror(errno);
  if (::close(fd) != 0 && failure.empty()) failure = std::strerror(errno);
  return failure;
}

}  // namespace

bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
               std::string* why) {
  auto fail = [&](const std::string& failure) {
    logf("cannot write {}: {}", path, failure);
    if (why) *why = failure;
    return false;
  };
  // The product is computed in size_t, so large sides do not overflow an int; 2 x 3 pixels need 24
  // bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
    return fail(fmt::format("{} bytes for {} x {} pixels", rgba.size(), width, height));
  std::vector<uint8_t> file;
  if (!stbi_write_png_to_func(append, &file, width, height, 4, rgba.data(), width * 4))
    return fail("the picture could not be encoded");
  if (std::string failure = write_all(path, file); !failure.empty()) return fail(failure);
  return true;
}

}  // namespace kick::gl
