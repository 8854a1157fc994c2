/*
 * Turns PNG or JPEG bytes into an RGBA texture. The checks run from cheap to costly: signature,
 * file size, header dimensions, and only then the full decode through SDL_image. Each failure
 * returns null with a reason.
 */
#include "platform/net/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>
#include <stb/stb_image.h>

#include <climits>
#include <cstring>

#include "platform/render/render_data.h"

namespace kick {
namespace {

enum class Format { kNone, kPng, kJpeg };

Format sniff(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static constexpr uint8_t kJpeg[] = {0xff, 0xd8, 0xff};
  // The size test comes first so that memcmp never reads past a short or empty body.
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
                                        std::string* error) {
  const Format format = sniff(bytes);
  // The format is fixed here and the decoder told which one to use, so the header that was
  // measured is the header that gets decoded.
  if (format == Format::kNone) return fail(error, "not a PNG or JPEG picture");
  // Both decoders take the length as an int, so a longer span would not survive the casts below.
  if (bytes.size() > INT_MAX) return fail(error, "picture file too large");
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                             &channels))
    // The reader also turns down headers of more than a gigabyte of pixels.
    return fail(error, "picture header unreadable or too large");
  // Refused before any pixels are decoded, so a small file cannot demand a huge surface. With
  // max_side 512, 512 x 512 passes and 513 x 10 does not.
  if (width <= 0 || height <= 0 || width > max_side || height > max_side)
    return fail(error, fmt::format("picture of {} x {} is larger than the {} x {} allowed", width,
                                   height, max_side, max_side));

  // SDL reads the caller's bytes in place; they must stay valid until the load returns.
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!source) return fail(error, fmt::format("cannot read the picture: {}", SDL_GetError()));
  // The 1 makes SDL_image close source, also on failure.
  SDL_Surface* loaded = IMG_LoadTyped_RW(source, 1, format == Format::kPng ? "PNG" : "JPG");
  if (!loaded) return fail(error, fmt::format("cannot decode the picture: {}", IMG_GetError()));
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return fail(error, fmt::format("cannot convert the picture: {}", SDL_GetError()));
  // The copy below trusts width and height, so a smaller surface would be read past its end.
  if (rgba->w != width || rgba->h != height) {
    SDL_FreeSurface(rgba);
    return fail(error, "picture size differs from its header");
  }

  auto texture = std::make_shared<Texture>();
  texture->width = width;
  texture->height = height;
  texture->rgba.resize(static_cast<size_t>(width) * height * 4);
  // The surface's pitch may include padding, so rows are copied one by one. With height 3, surface
  // row 0 lands in texture row 2.
  const size_t row = static_cast<size_t>(width) * 4;
  const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
  // Surfaces run top to bottom; textures bottom to top.
  for (int y = 0; y < height; ++y)
    std::memcpy(texture->rgba.data() + static_cast<size_t>(height - 1 - y) * row,
                pixels + static_cast<size_t>(y) * rgba->pitch, row);
  SDL_FreeSurface(rgba);
  texture->revision = 1;
  return texture;
}

}  // namespace kick
