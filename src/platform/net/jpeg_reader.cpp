#include <cstdio>  // jpeglib.h needs FILE and size_t first
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <csetjmp>
#include <cstring>

#include "platform/net/picture_readers.h"

namespace kick::picture {
namespace {

// libjpeg reports errors to this; the jump goes back to read_jpeg.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void on_error(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings (damaged data the decoder gets past) and traces change nothing that is read,
// and nothing of them reaches the terminal.
void on_message(j_common_ptr, int) {}

// Called as each piece of input is taken in: where the scans are counted.
struct JpegProgress {
  jpeg_progress_mgr manager;
  PictureWork* work;
};

void on_progress(j_common_ptr cinfo) {
  auto* progress = reinterpret_cast<JpegProgress*>(cinfo->progress);
  const int scans = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
  progress->work->scans = scans;
  if (scans <= kMaxJpegScans) return;
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxJpegScans);
  std::longjmp(errors->jump, 1);
}

}  // namespace

bool read_jpeg(std::span<const uint8_t> bytes, int width, int height, std::vector<uint8_t>& rgba,
               PictureWork& work, std::string& error) {
  // Everything a jump back from an error may find is made before it can happen.
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  const size_t row_bytes = static_cast<size_t>(width) * 4;
  jpeg_decompress_struct cinfo{};
  JpegErrors errors{};
  JpegProgress progress{};
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = on_error;
  errors.manager.emit_message = on_message;
  progress.manager.progress_monitor = on_progress;
  progress.work = &work;
  if (setjmp(errors.jump)) {
    error = errors.message;
    jpeg_destroy_decompress(&cinfo);
    rgba.clear();
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = static_cast<long>(kMaxJpegDecoderBytes);
  cinfo.progress = &progress.manager;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width != static_cast<JDIMENSION>(width) ||
      cinfo.image_height != static_cast<JDIMENSION>(height)) {
    std::snprintf(errors.message, sizeof errors.message, "picture size differs from its header");
    std::longjmp(errors.jump, 1);
  }
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);  // a progressive picture's scans are all read here
  // Files run top to bottom; textures bottom to top.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row =
        rgba.data() + static_cast<size_t>(height - 1 - cinfo.output_scanline) * row_bytes;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  // Not finished: whatever follows the last row is never read.
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace kick::picture
