#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/net/picture_readers.h"

namespace kick::picture {
namespace {

// The file is handed to libpng in pieces, and no more of them once the rows are in.
constexpr size_t kPiece = 16 * 1024;

// What libpng's callbacks share: the decoder's own memory, where the rows go, and how far
// the picture is.
struct PngSource {
  int width = 0, height = 0;
  png_bytep* rows = nullptr;  // row y of the file, in the texture
  int last_pass = 0;          // 6 for an interlaced file
  bool complete = false;      // the last row of the last pass is in
  size_t held = 0;            // bytes the decoder holds now
  PictureWork* work = nullptr;
  std::string* error = nullptr;
};

// Each block carries its size in front, so that what is freed can be counted back.
constexpr size_t kHeader = alignof(std::max_align_t);

png_voidp allocate(png_structp png, png_alloc_size_t size) {
  auto& source = *static_cast<PngSource*>(png_get_mem_ptr(png));
  if (size > kMaxPngDecoderBytes - source.held) return nullptr;  // libpng says out of memory
  auto* block = static_cast<unsigned char*>(std::malloc(kHeader + size));
  if (!block) return nullptr;
  std::memcpy(block, &size, sizeof size);
  source.held += size;
  source.work->peak_memory = std::max(source.work->peak_memory, source.held);
  return block + kHeader;
}

void release(png_structp png, png_voidp pointer) {
  if (!pointer) return;
  auto& source = *static_cast<PngSource*>(png_get_mem_ptr(png));
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  source.held -= size;
  std::free(block);
}

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  auto& source = *static_cast<PngSource*>(png_get_error_ptr(png));
  *source.error = message ? message : "libpng error";
  png_longjmp(png, 1);
}

// Warnings (image data beyond the rows, an odd side chunk) change nothing that is read.
void on_warning(png_structp, png_const_charp) {}

void on_header(png_structp png, png_infop info) {
  auto& source = *static_cast<PngSource*>(png_get_progressive_ptr(png));
  if (png_get_image_width(png, info) != static_cast<png_uint_32>(source.width) ||
      png_get_image_height(png, info) != static_cast<png_uint_32>(source.height))
    png_error(png, "picture size differs from its header");
  png_set_expand(png);  // a palette, grey of fewer bits and transparency to 8-bit channels
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  source.last_pass = png_set_interlace_handling(png) - 1;
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(source.width) * 4)
    png_error(png, "unexpected row layout");
}

void on_row(png_structp png, png_bytep row, png_uint_32 y, int pass) {
  auto& source = *static_cast<PngSource*>(png_get_progressive_ptr(png));
  if (y >= static_cast<png_uint_32>(source.height)) return;
  // Each pass of an interlaced file adds pixels to rows it had before.
  png_progressive_combine_row(png, source.rows[y], row);
  if (pass == source.last_pass && y + 1 == static_cast<png_uint_32>(source.height))
    source.complete = true;
}

// The part libpng may jump out of. Nothing here has a destructor for the jump to skip, and
// keeping setjmp out of functions that hold such objects is also what the browser build's
// exceptions require.
bool run_png(std::span<const uint8_t> bytes, PngSource& source, PictureWork& work,
             std::string& error) {
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &source, on_error, on_warning,
                                             &source, allocate, release);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    if (error.empty()) error = "cannot start the PNG decoder";
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_user_limits(png, static_cast<png_uint_32>(source.width),
                      static_cast<png_uint_32>(source.height));
  // Text, colour profiles and the other side chunks are passed over uninflated: only the
  // header, the palette, its transparency and the image data make the pixels.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  // The reader that takes the file in pieces stops inflating at the end of the rows, where
  // the one that pulls the file would inflate all the image data that follows them.
  png_set_progressive_read_fn(png, &source, on_header, on_row, nullptr);
  for (size_t at = 0; at < bytes.size() && !source.complete; at += kPiece) {
    const size_t piece = std::min(kPiece, bytes.size() - at);
    png_process_data(png, info, const_cast<png_bytep>(bytes.data() + at), piece);
    work.bytes_read = at + piece;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!source.complete) {
    error = "the image data ends before its last row";
    return false;
  }
  return true;
}

}  // namespace

bool read_png(std::span<const uint8_t> bytes, int width, int height, std::vector<uint8_t>& rgba,
              PictureWork& work, std::string& error) {
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  const size_t row_bytes = static_cast<size_t>(width) * 4;
  // Files run top to bottom; textures bottom to top.
  for (int y = 0; y < height; ++y)
    rows[static_cast<size_t>(y)] = rgba.data() + static_cast<size_t>(height - 1 - y) * row_bytes;
  PngSource source;
  source.width = width;
  source.height = height;
  source.rows = rows.data();
  source.work = &work;
  source.error = &error;
  if (run_png(bytes, source, work, error)) return true;
  rgba.clear();
  return false;
}

}  // namespace kick::picture
