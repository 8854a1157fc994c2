#pragma once
// Screenshots: RGBA pixels (top row first) to a PNG file.

#include <cstdint>
#include <string>
#include <vector>

namespace kick::gl {

// False (and one log line, and *why) when the file cannot be written whole or the size
// does not match.
bool write_png(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
               std::string* why = nullptr);

}  // namespace kick::gl
