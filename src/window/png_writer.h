#pragma once
// Screenshots: RGBA pixels (top row first) to a PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace kick::gl {

// False (and one log line) when the file cannot be written or the size does not match.
bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace kick::gl
