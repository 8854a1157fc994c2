#pragma once
// GPU copies of kick::Texture, keyed by the texture's address. A copy is refreshed
// when the texture's revision changes and freed by sweep() once nothing holds the
// texture any more; the weak pointer also tells a reused address from the old one.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/render_data.h"

namespace kick::gl {

struct GpuTexture {
  GLuint id = 0;
  int width = 0, height = 0;
  bool translucent = false;  // some pixel has alpha below 1
};

// The next smaller mip level of RGBA pixels `width` × `height`: each side halved (rounded
// down, at least 1), each texel the mean of the texels it covers.
void half_size(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out);

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GPU copy, uploaded or refreshed as needed; null for a null texture or one
  // without pixels (or with fewer bytes than its size says).
  const GpuTexture* get(const std::shared_ptr<Texture>& texture);
  // Frees the copies of textures that are gone.
  void sweep();
  void clear();

  size_t size() const { return entries_.size(); }
  uint64_t uploads() const { return uploads_; }  // pixel uploads so far, for tests and stats

 private:
  struct Entry {
    std::weak_ptr<Texture> source;  // expires with the texture
    uint64_t revision = 0;          // of the pixels on the GPU
    GpuTexture gpu;
  };
  void upload(const Texture& texture, Entry& entry);

  std::unordered_map<const Texture*, Entry> entries_;
  std::vector<uint8_t> mips_[2];  // the levels being made, reused
  uint64_t uploads_ = 0;
};

}  // namespace kick::gl
