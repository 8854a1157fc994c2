#include "window/gl_textures.h"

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

void TextureCache::upload(const Texture& texture, Entry& e) {
  if (e.gpu.id == 0) glGenTextures(1, &e.gpu.id);
  glBindTexture(GL_TEXTURE_2D, e.gpu.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows are stored bottom first, which is what GL expects of t = 0.
  if (e.gpu.width == texture.width && e.gpu.height == texture.height) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width, texture.height, GL_RGBA,
                    GL_UNSIGNED_BYTE, texture.rgba.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture.rgba.data());
  }
  glGenerateMipmap(GL_TEXTURE_2D);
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
