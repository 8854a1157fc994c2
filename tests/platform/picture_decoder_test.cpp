/*
 * Builds small pictures in memory, encodes them as PNG or JPEG with the stb writer, and feeds the
 * bytes to decode_picture. One test checks size, row order and colour of what comes back; the
 * other checks that bad input is refused with a fitting message. Header patching lets an 8 x 8
 * file claim a huge size, so no large picture is ever built here.
 */
#include "platform/net/picture_decoder.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/render/render_data.h"

namespace kick {
namespace {

using Bytes = std::vector<uint8_t>;

// The stb writer may call this several times for one picture, so each chunk goes on the end of the
// vector passed as context.
void append(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

// A picture whose top half is red and bottom half blue.
std::vector<uint8_t> pixels(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      // With h = 6, rows 0 to 2 are red and 3 to 5 blue; an odd height gives the extra row to
      // blue.
      const bool top = y < h / 2;
      // Green is not set here because the vector starts zeroed.
      p[0] = top ? 255 : 0;
      p[2] = top ? 0 : 255;
      p[3] = 255;
    }
  return rgba;
}

Bytes png(int w, int h) {
  Bytes out;
  auto rgba = pixels(w, h);
  stbi_write_png_to_func(append, &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

Bytes jpeg(int w, int h) {
  Bytes out;
  auto rgba = pixels(w, h);
  stbi_write_jpg_to_func(append, &out, w, h, 4, rgba.data(), 95);
  return out;
}

void put_be32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The same picture, its header claiming another size (the data no longer matches).
Bytes png_claiming(int w, int h) {
  Bytes b = png(8, 8);
  // Eight signature bytes, four of chunk length and four of chunk type put the width at offset 16.
  put_be32(b, 16, static_cast<uint32_t>(w));  // IHDR width, then height
  put_be32(b, 20, static_cast<uint32_t>(h));
  return b;
}

Bytes jpeg_claiming(int w, int h) {
  Bytes b = jpeg(8, 8);
  // The scan starts after the two-byte start-of-image marker, and its bound keeps b[i + 8] inside
  // the vector. Sizes are big-endian 16-bit: 30000 is written as 0x75, 0x30.
  for (size_t i = 2; i + 8 < b.size(); ++i)
    if (b[i] == 0xff && b[i + 1] == 0xc0) {  // start of frame: length, precision, height, width
      b[i + 5] = static_cast<uint8_t>(h >> 8);
      b[i + 6] = static_cast<uint8_t>(h);
      b[i + 7] = static_cast<uint8_t>(w >> 8);
      b[i + 8] = static_cast<uint8_t>(w);
      break;
    }
  return b;
}

// The length comes from strlen, so the bytes stop before the first zero in the literal.
Bytes text(const char* s) {
  return Bytes(s, s + std::strlen(s));
}

TEST(PictureDecoder, PngAndJpegDecodeWithRowsBottomToTop) {
  for (const Bytes& file : {png(8, 6), jpeg(8, 6)}) {
    std::string error;
    auto texture = decode_picture(file, 8, &error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width, 8);
    EXPECT_EQ(texture->height, 6);
    ASSERT_EQ(texture->rgba.size(), 8u * 6 * 4);
    // Bottom row first: blue; last row: red (JPEG only near those).
    EXPECT_LT(texture->rgba[0], 40);
    EXPECT_GT(texture->rgba[2], 215);
    // Row 5 is the last of six, so its first pixel starts at byte 5 * 8 * 4 = 160.
    const size_t top = (5 * 8) * 4;
    EXPECT_GT(texture->rgba[top], 215);
    EXPECT_LT(texture->rgba[top + 2], 40);
  }
}

struct Refusal {
  const char* name;
  Bytes file;
  const char* error_has;
};

TEST(PictureDecoder, RefusesWhatItShouldBeforeDecoding) {
  const Bytes gif = text("GIF89a\x10\x00\x10\x00\x00\x00\x00");
  // The expected message for this case is about decoding, not about size or format.
  Bytes cut = png(16, 16);
  cut.resize(cut.size() / 2);
  const std::vector<Refusal> cases = {
      {"empty", {}, "not a PNG or JPEG"},
      {"text", text("hello, not a picture"), "not a PNG or JPEG"},
      {"gif", gif, "not a PNG or JPEG"},
      {"bmp", text("BM\x36\x00\x00\x00"), "not a PNG or JPEG"},
      {"one pixel too wide", png(17, 16), "larger than the 16 x 16"},
      {"one pixel too tall", jpeg(16, 17), "larger than the 16 x 16"},
      {"png claiming 60000 x 60000", png_claiming(60000, 60000), "large"},
      {"png claiming 10000 x 10000", png_claiming(10000, 10000), "larger than"},
      {"jpeg claiming 30000 x 30000", jpeg_claiming(30000, 30000), "larger than"},
      {"png claiming zero width", png_claiming(0, 8), "picture"},
      {"truncated png", cut, "decode"},
  };
  for (const Refusal& c : cases) {
    std::string error;
    EXPECT_FALSE(decode_picture(c.file, 16, &error)) << c.name;
    EXPECT_NE(error.find(c.error_has), std::string::npos) << c.name << ": " << error;
  }
  // Exactly at the bound is fine.
  EXPECT_TRUE(decode_picture(png(16, 16), 16, nullptr));
}

}  // namespace
}  // namespace kick
