#pragma once
// Turns downloaded bytes into a texture. Only PNG and JPEG are taken, and only when the
// size their header states is within the caller's bound: the header is read first, so a
// small file that claims an enormous picture is refused before any pixel memory exists.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace kick {

struct Texture;

// Largest width and height of a downloaded picture, in pixels. Store icons are 512 × 512;
// decoding one this size stays well inside a frame.
inline constexpr int kMaxPictureSide = 512;

// The texture (RGBA, rows bottom to top), or null with *error set to one line saying why.
std::shared_ptr<Texture> decode_picture(std::span<const uint8_t> bytes, int max_side,
                                        std::string* error);

}  // namespace kick
