#include "platform/net/picture_decoder.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stb/stb_image_write.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
// clang-format off
#include <jpeglib.h>
// clang-format on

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

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes times(const Bytes& b, size_t n) {
  Bytes out;
  for (size_t i = 0; i < n; ++i) out = out + b;
  return out;
}

Bytes be32(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

Bytes png_chunk(const char* type, const Bytes& data) {
  Bytes body = text(type) + data;
  return be32(static_cast<uint32_t>(data.size())) + body +
         be32(static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

Bytes zlib_of(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  out.resize(size);
  return out;
}

// A zlib stream of `megabytes` MB of zeros, made without compressing them all: one flushed
// block of a megabyte of zeros, repeated.
Bytes zeros_stream(size_t megabytes) {
  const size_t mb = 1 << 20;
  Bytes zeros(mb), block(mb);
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  z.next_in = zeros.data();
  z.avail_in = static_cast<uInt>(mb);
  z.next_out = block.data();
  z.avail_out = static_cast<uInt>(block.size());
  deflate(&z, Z_SYNC_FLUSH);
  block.resize(block.size() - z.avail_out);
  deflateEnd(&z);
  const uint32_t adler = static_cast<uint32_t>(((megabytes * mb) % 65521) << 16 | 1);
  return Bytes{0x78, 0xda} + times(block, megabytes) + Bytes{0x03, 0x00} + be32(adler);
}

const Bytes kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// A 1 x 1 RGBA PNG of one opaque green pixel, with `side_chunks` before its image data.
Bytes one_pixel_png(const Bytes& side_chunks) {
  const Bytes header = be32(1) + be32(1) + Bytes{8, 6, 0, 0, 0};
  return kPngSignature + png_chunk("IHDR", header) + side_chunks +
         png_chunk("IDAT", zlib_of({0, 0, 255, 0, 255})) + png_chunk("IEND", {});
}

void expect_green_pixel(const std::shared_ptr<Texture>& t, const std::string& name) {
  ASSERT_TRUE(t) << name;
  ASSERT_EQ(t->rgba.size(), 4u) << name;
  EXPECT_EQ(t->rgba, Bytes({0, 255, 0, 255})) << name;
}

// Pixels that do not compress, so that the file is about as large as they are.
std::vector<uint8_t> noise(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  uint32_t state = 12345;
  for (auto& b : rgba) b = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 24);
  return rgba;
}

// The rows in the texture's order, bottom to top.
std::vector<uint8_t> bottom_up(const std::vector<uint8_t>& rgba, int w) {
  std::vector<uint8_t> out;
  const size_t row = static_cast<size_t>(w) * 4;
  for (size_t at = rgba.size(); at >= row; at -= row)
    out.insert(out.end(), rgba.begin() + (at - row), rgba.begin() + at);
  return out;
}

// libpng's jump stays in a function with nothing to unwind, as the browser build's
// exceptions require.
bool write_png(png_structp png, png_infop info, int w, int h, bool interlaced, png_bytep* rows,
               Bytes* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(
      png, out,
      [](png_structp p, png_bytep data, size_t n) {
        auto* o = static_cast<Bytes*>(png_get_io_ptr(p));
        o->insert(o->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

// A PNG written by libpng itself, Adam7-interlaced when asked.
Bytes libpng_png(int w, int h, bool interlaced, std::vector<uint8_t> rgba = {}) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (rgba.empty()) rgba = pixels(w, h);
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[y] = rgba.data() + static_cast<size_t>(y) * w * 4;
  const bool written = write_png(png, info, w, h, interlaced, rows.data(), &out);
  png_destroy_write_struct(&png, &info);
  if (!written) return {};
  return out;
}

// A progressive JPEG written by libjpeg itself (its usual scan script: ten scans).
Bytes progressive_jpeg(int w, int h) {
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  auto rgba = pixels(w, h);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  while (c.next_scanline < c.image_height) {
    for (int x = 0; x < w; ++x)
      std::memcpy(&row[x * 3], &rgba[(static_cast<size_t>(c.next_scanline) * w + x) * 4], 3);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

Bytes jpeg_segment(uint8_t marker, const Bytes& body) {
  const auto n = static_cast<uint16_t>(body.size() + 2);
  return Bytes{0xff, marker, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)} + body;
}

// A 16 x 16 grey progressive JPEG of `scans` scans: the DC scan, then AC scans that each
// end all four blocks at once. Either kind of scan is one 0 bit a block, padded with ones.
Bytes jpeg_of_scans(int scans) {
  auto one_code_table = [](uint8_t kind) {  // a single 1-bit code, for symbol 0
    return jpeg_segment(0xc4, Bytes{kind, 1} + Bytes(15, 0) + Bytes{0});
  };
  Bytes out = Bytes{0xff, 0xd8} + jpeg_segment(0xdb, Bytes{0} + Bytes(64, 1)) +
              jpeg_segment(0xc2, {8, 0, 16, 0, 16, 1, 1, 0x11, 0}) + one_code_table(0x00) +
              one_code_table(0x10);
  out = out + jpeg_segment(0xda, {1, 1, 0x00, 0, 0, 0}) + Bytes{0x0f};
  for (int i = 1; i < scans; ++i)
    out = out + jpeg_segment(0xda, {1, 1, 0x00, 1, 63, 0}) + Bytes{0x0f};
  return out + Bytes{0xff, 0xd9};
}

TEST(PictureDecoder, PngAndJpegDecodeWithRowsBottomToTop) {
  for (const Bytes& file :
       {png(8, 6), jpeg(8, 6), libpng_png(8, 6, true), progressive_jpeg(8, 6)}) {
    std::string error;
    auto texture = decode_picture(file, 8, &error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width, 8);
    EXPECT_EQ(texture->height, 6);
    ASSERT_EQ(texture->rgba.size(), 8u * 6 * 4);
    // Bottom row first: blue; last row: red (JPEG only near those).
    EXPECT_LT(texture->rgba[0], 40);
    EXPECT_GT(texture->rgba[2], 215);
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

TEST(PictureDecoder, InterlacedPngsOfAnySizeGiveTheSamePixels) {
  // The seven passes of an interlaced file leave some empty at small sizes; a large noisy
  // one reaches the decoder in several pieces.
  for (auto [w, h] :
       {std::pair{1, 1}, {1, 2}, {2, 1}, {3, 3}, {5, 4}, {8, 8}, {9, 17}, {120, 90}}) {
    std::string error;
    auto plain = decode_picture(libpng_png(w, h, false, noise(w, h)), 128, &error);
    auto interlaced = decode_picture(libpng_png(w, h, true, noise(w, h)), 128, &error);
    ASSERT_TRUE(plain && interlaced) << w << " x " << h << ": " << error;
    EXPECT_TRUE(plain->rgba == bottom_up(noise(w, h), w)) << w << " x " << h;
    EXPECT_TRUE(plain->rgba == interlaced->rgba) << w << " x " << h;
  }
}

TEST(PictureDecoder, SideChunksAreNotInflated) {
  // Each inflates to half a megabyte, which a decoder that reads it holds for a moment.
  const Bytes text(512 << 10, ' ');
  Bytes profile(512 << 10, 0);
  const Bytes header = be32(static_cast<uint32_t>(profile.size()));
  std::copy(header.begin(), header.end(), profile.begin());
  std::memcpy(&profile[36], "acsp", 4);
  const struct {
    const char* name;
    Bytes chunks;
  } cases[] = {
      {"zTXt", times(png_chunk("zTXt", ::kick::text("Comment") + Bytes{0, 0} + zlib_of(text)), 3)},
      {"iTXt", png_chunk("iTXt", ::kick::text("Comment") + Bytes{0, 1, 0, 0, 0} + zlib_of(text))},
      {"iCCP", png_chunk("iCCP", ::kick::text("icc") + Bytes{0, 0} + zlib_of(profile))},
  };
  for (const auto& c : cases) {
    PictureWork work;
    std::string error;
    auto texture = decode_picture(one_pixel_png(c.chunks), 16, &error, &work);
    expect_green_pixel(texture, c.name);
    EXPECT_LT(work.peak_memory, size_t{256} << 10) << c.name;
  }
}

TEST(PictureDecoder, ImageDataPastTheRowsIsNeverRead) {
  // One pixel, and 64 MB of zeros after it in 4 KB chunks of image data.
  const Bytes stream = zeros_stream(64);
  Bytes idats;
  for (size_t at = 0; at < stream.size(); at += 4096)
    idats = idats + png_chunk("IDAT", Bytes(stream.begin() + at,
                                            stream.begin() + std::min(stream.size(), at + 4096)));
  const Bytes file = kPngSignature + png_chunk("IHDR", be32(1) + be32(1) + Bytes{8, 6, 0, 0, 0}) +
                     idats + png_chunk("IEND", {});
  PictureWork work;
  std::string error;
  ASSERT_TRUE(decode_picture(file, 16, &error, &work)) << error;
  EXPECT_LT(work.bytes_read, file.size() / 2);
}

TEST(PictureDecoder, JpegScansAreCapped) {
  for (int scans : {kMaxJpegScans, kMaxJpegScans + 1, 10 * kMaxJpegScans}) {
    PictureWork work;
    std::string error;
    auto texture = decode_picture(jpeg_of_scans(scans), 16, &error, &work);
    EXPECT_EQ(static_cast<bool>(texture), scans <= kMaxJpegScans) << scans << ": " << error;
    EXPECT_LE(work.scans, kMaxJpegScans + 1) << scans;
    if (!texture) {
      EXPECT_NE(error.find("scans"), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace kick
