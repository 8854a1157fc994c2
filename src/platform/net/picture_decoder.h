#pragma once
// Turns downloaded bytes into a texture. Only PNG and JPEG are taken, and only when the
// size their header states is within the caller's bound: the header is read first, so a
// small file that claims an enormous picture is refused before any pixel memory exists.
//
// A file's size does not bound a decoder's work, so the decoders run under limits of
// their own, which keep any picture within about a frame's time at the largest size:
// PNG reads only what makes pixels (the text, colour-profile and other side chunks are
// passed over without being inflated), in at most kMaxPngDecoderBytes of memory of its
// own, and stops once it has the picture's rows, whatever image data follows; JPEG reads
// at most kMaxJpegScans scans in at most kMaxJpegDecoderBytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kick {

struct Texture;

// Largest width and height of a downloaded picture, in pixels. Store icons are 512 × 512;
// decoding one this size stays well inside a frame.
inline constexpr int kMaxPictureSide = 512;
// A progressive JPEG from any usual encoder has about ten scans; each scan makes the
// decoder visit every block of the picture again, however few bytes it takes.
inline constexpr int kMaxJpegScans = 64;
inline constexpr size_t kMaxPngDecoderBytes = 1 << 20;
inline constexpr size_t kMaxJpegDecoderBytes = 16 << 20;

// What one decode took, besides the pixels.
struct PictureWork {
  size_t bytes_read = 0;   // of the file, by a PNG decoder
  size_t peak_memory = 0;  // bytes a PNG decoder held at most, besides the pixels
  int scans = 0;           // JPEG scans begun
};

// The texture (RGBA, rows bottom to top), or null with *error set to one line saying why.
std::shared_ptr<Texture> decode_picture(std::span<const uint8_t> bytes, int max_side,
                                        std::string* error, PictureWork* work = nullptr);

}  // namespace kick
