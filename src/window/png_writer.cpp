/*
 * Checks that the buffer holds exactly four bytes per pixel (2 x 2 needs 16), then has stb encode
 * it.
 */
#include "window/png_writer.h"

#include <stb/stb_image_write.h>

#include "platform/core/log.h"

namespace kick::gl {

bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  // The cast makes the product a size_t, not bound by int's range.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    logf("cannot write {}: {} bytes for {} x {} pixels", path, rgba.size(), width, height);
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    logf("cannot write {}", path);
    return false;
  }
  return true;
}

}  // namespace kick::gl
