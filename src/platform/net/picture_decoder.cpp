/*
 * Identifies a picture by its leading bytes, measures its header with stb_image, then passes the
 * size to the libpng or libjpeg reader, which fills the texture's pixels. Each check returns early
 * through one failure helper, so the pixel buffer is sized only after the bounds hold. Both
 * readers compare the size with what their own library reads and fail if the two differ.
 */
#include "platform/net/picture_decoder.h"

#include <fmt/format.h>
#include <stb/stb_image.h>

#include <climits>
#include <cstring>

#include "platform/net/picture_readers.h"
#include "platform/render/render_data.h"

namespace kick {
namespace {

enum class Format { kNone, kPng, kJpeg };

// Length is tested before memcmp, so empty or short input yields kNone instead of reading past the
// end.
Format sniff(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static constexpr uint8_t kJpeg[] = {0xff, 0xd8, 0xff};
  if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
    return Format::kPng;
  if (bytes.size() >= sizeof kJpeg && std::memcmp(bytes.data(), kJpeg, sizeof kJpeg) == 0)
    return Format::kJpeg;
  return Format::kNone;
}

std::shared_ptr<Texture> fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return nullptr;
}

}  // namespace

std::shared_ptr<Texture> decode_picture(std::span<const uint8_t> bytes, int max_side,
                                        std::string* error, PictureWork* work) {
  // Stands in when the caller passes no work, so the readers can write their counts
  // unconditionally.
  PictureWork unused;
  PictureWork& took = work ? *work : unused;
  took = {};
  const Format format = sniff(bytes);
  // The format is fixed here and the decoder of that format is the one used, so the
  // header that was measured is the header that gets decoded.
  if (format == Format::kNone) return fail(error, "not a PNG or JPEG picture");
  // stb_image takes the length as an int, so this must precede the cast below.
  if (bytes.size() > INT_MAX) return fail(error, "picture file too large");
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                             &channels))
    // The reader also turns down headers of more than a gigabyte of pixels.
    return fail(error, "picture header unreadable or too large");
  // With max_side 512, 512 x 512 passes and needs 1 MiB of RGBA; 513 x 1 is refused.
  if (width <= 0 || height <= 0 || width > max_side || height > max_side)
    return fail(error, fmt::format("picture of {} x {} is larger than the {} x {} allowed", width,
                                   height, max_side, max_side));

  auto texture = std::make_shared<Texture>();
  std::string why;
  const bool read = format == Format::kPng
                        ? picture::read_png(bytes, width, height, texture->rgba, took, why)
                        : picture::read_jpeg(bytes, width, height, texture->rgba, took, why);
  if (!read) return fail(error, "cannot decode the picture: " + why);
  texture->width = width;
  texture->height = height;
  texture->revision = 1;
  return texture;
}

}  // namespace kick
