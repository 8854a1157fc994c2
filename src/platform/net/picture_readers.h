#pragma once
// The two decoders behind decode_picture, each under its limits (picture_decoder.h). Each
// fills `rgba` with width × height RGBA pixels, rows bottom to top, or gives false with
// *error; the size was checked against the header before.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/net/picture_decoder.h"

namespace kick::picture {

bool read_png(std::span<const uint8_t> bytes, int width, int height, std::vector<uint8_t>& rgba,
              PictureWork& work, std::string& error);
bool read_jpeg(std::span<const uint8_t> bytes, int width, int height, std::vector<uint8_t>& rgba,
               PictureWork& work, std::string& error);

}  // namespace kick::picture
