#pragma once
// GPU copies of kick::Mesh: one vertex array with an interleaved vertex buffer and an
// index buffer per mesh, keyed by the mesh's address. A copy is refreshed when the
// mesh's revision changes (the goal nets move every physics step) and freed by sweep()
// once nothing holds the mesh.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/render_data.h"

namespace kick::gl {

struct GpuMesh {
  GLuint vao = 0;
  GLuint vertex_buffer = 0;
  GLuint index_buffer = 0;
  GLsizei index_count = 0;
  size_t vertex_capacity = 0;  // bytes allocated in vertex_buffer
  size_t index_capacity = 0;   // bytes allocated in index_buffer
};

class MeshCache {
 public:
  // The per-instance model matrices come from this buffer (bound to each new vertex array).
  explicit MeshCache(GLuint instance_buffer) : instance_buffer_(instance_buffer) {}
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // The GPU copy, uploaded or refreshed as needed; null for a null or empty mesh, or one
  // whose indices point past its vertices.
  const GpuMesh* get(const std::shared_ptr<Mesh>& mesh);
  void sweep();
  void clear();

  size_t size() const { return entries_.size(); }
  uint64_t uploads() const { return uploads_; }  // vertex uploads so far, for tests and stats

 private:
  struct Entry {
    std::weak_ptr<Mesh> source;
    uint64_t revision = 0;
    bool valid = false;  // the last upload was drawable
    GpuMesh gpu;
  };
  bool upload(const Mesh& mesh, Entry& entry);

  GLuint instance_buffer_;
  std::unordered_map<const Mesh*, Entry> entries_;
  std::vector<float> scratch_;  // interleaved vertices, reused between uploads
  uint64_t uploads_ = 0;
};

}  // namespace kick::gl
