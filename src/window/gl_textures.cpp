#include "window/gl_textures.h"

#include <algorithm>

#include "platform/core/log.h"

namespace kick::gl {

TextureCache::~TextureCache() {
  clear();
}

const GpuTexture* TextureCache::get(const std::shared_ptr<Texture>& texture) {
  if (!texture || texture->width <= 0 || texture->height <= 0) return nullptr;
  const size_t bytes = static_cast<size_t>(texture->width) * texture->height * 4;
  if (texture->rgba.size() < bytes) return nullptr;

  auto [it, added] = entries_.try_emplace(texture.get());
  Entry& e = it->second;
  // A freed texture's address can come back for a new one before the sweep.
  bool stale = !added && e.source.lock() != texture;
  if (added || stale || e.revision != texture->revision || e.gpu.id == 0) {
    e.source = texture;
    if (stale) e.gpu.width = e.gpu.height = 0;  // never sub-image into someone else's size
    upload(*texture, e);
  }
  return &e.gpu;
}

void half_size(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out) {
  const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
  out.resize(static_cast<size_t>(w) * h * 4);
  // Each texel is the mean of the 2 × 2 block it covers (of the row or column that is left
  // once a side is down to one texel); an odd last row or column is dropped.
  const int x_step = width > 1 ? 1 : 0, y_step = height > 1 ? 1 : 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row0 = rgba + static_cast<size_t>(2 * y) * width * 4;
    const uint8_t* row1 = row0 + static_cast<size_t>(y_step) * width * 4;
    uint8_t* dst = out.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      const int a = 2 * x * 4, b = (2 * x + x_step) * 4;
      for (int c = 0; c < 4; ++c)
        dst[x * 4 + c] =
            static_cast<uint8_t>((row0[a + c] + row0[b + c] + row1[a + c] + row1[b + c] + 2) / 4);
    }
  }
}

void TextureCache::upload(const Texture& texture, Entry& e) {
  if (e.gpu.id == 0) glGenTextures(1, &e.gpu.id);
  glBindTexture(GL_TEXTURE_2D, e.gpu.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows are stored bottom first, which is what GL expects of t = 0. The smaller levels are
  // made here, not by glGenerateMipmap: llvmpipe draws those itself, and a texture it drew
  // that way held up every later frame that sampled it (the players' bars cost the match a
  // third of its frame rate).
  const bool same_size = e.gpu.width == texture.width && e.gpu.height == texture.height;
  const uint8_t* level = texture.rgba.data();
  int w = texture.width, h = texture.height;
  for (int l = 0;; ++l) {
    if (same_size)
      glTexSubImage2D(GL_TEXTURE_2D, l, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, level);
    else
      glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level);
    if (w == 1 && h == 1) break;
    std::vector<uint8_t>& next = mips_[l % 2];
    half_size(level, w, h, next);
    level = next.data();
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
  }
  e.gpu.width = texture.width;
  e.gpu.height = texture.height;
  e.gpu.translucent = false;
  const size_t count = static_cast<size_t>(texture.width) * texture.height;
  for (size_t i = 0; i < count; ++i)
    if (texture.rgba[i * 4 + 3] != 255) {
      e.gpu.translucent = true;
      break;
    }
  e.revision = texture.revision;
  ++uploads_;
}

void TextureCache::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.gpu.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::clear() {
  for (auto& [key, e] : entries_) glDeleteTextures(1, &e.gpu.id);
  entries_.clear();
}

}  // namespace kick::gl
