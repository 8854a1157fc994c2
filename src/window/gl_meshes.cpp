/*
 * Keeps one GPU copy per mesh, keyed by the mesh's address, and uploads it again when the revision
 * changes or the address has passed to another mesh. get() decides whether the copy is current;
 * upload() checks the indices, interleaves the attributes in a shared scratch array and fills the
 * buffers. sweep() frees the copies of meshes that are gone and clear() frees them all, as does
 * destruction, so the OpenGL context must still be current then.
 */
#include "window/gl_meshes.h"

#include "platform/core/log.h"
#include "window/gl_shaders.h"

namespace kick::gl {
namespace {

constexpr int kFloatsPerVertex = 8;  // position, normal, uv

// OpenGL ignores the name 0, so an entry whose first upload was refused can be passed here as
// well.
void delete_gpu(GpuMesh& g) {
  glDeleteVertexArrays(1, &g.vao);
  glDeleteBuffers(1, &g.vertex_buffer);
  glDeleteBuffers(1, &g.index_buffer);
  g = {};
}

// Grows a buffer when needed and otherwise writes into the storage it has.
void fill_buffer(GLenum target, size_t bytes, const void* data, size_t& capacity) {
  // Works on the buffer bound to the target, so the caller binds first. Storage never shrinks:
  // going from 4000 bytes to 1000 and back allocates nothing.
  if (bytes > capacity) {
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
    capacity = bytes;
  } else {
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  }
}

}  // namespace

MeshCache::~MeshCache() {
  clear();
}

const GpuMesh* MeshCache::get(const std::shared_ptr<Mesh>& mesh) {
  if (!mesh || mesh->vertices.empty() || mesh->indices.size() < 3) return nullptr;
  auto [it, added] = entries_.try_emplace(mesh.get());
  Entry& e = it->second;
  // A freed mesh's address can be reused by a new one, perhaps with the same revision number.
  // Comparing the owner as well keeps the old geometry from being drawn for the new mesh.
  bool stale = !added && e.source.lock() != mesh;
  if (added || stale || e.revision != mesh->revision) {
    // Recorded even when the upload is refused, so a bad mesh is checked and logged once per
    // revision and not at every call.
    e.source = mesh;
    e.revision = mesh->revision;
    e.valid = upload(*mesh, e);
  }
  return e.valid ? &e.gpu : nullptr;
}

bool MeshCache::upload(const Mesh& mesh, Entry& e) {
  const size_t n = mesh.vertices.size();
  // All indices are checked before any OpenGL call, so a refused mesh leaves the existing buffers
  // untouched.
  for (uint32_t i : mesh.indices)
    if (i >= n) {
      logf("mesh with {} vertices has index {}: not drawn", n, i);
      return false;
    }
  // Missing normals light as if facing up; missing uvs sample the texture's corner.
  const bool normals = mesh.normals.size() == n, uvs = mesh.uvs.size() == n;
  scratch_.resize(n * kFloatsPerVertex);
  float* out = scratch_.data();
  for (size_t i = 0; i < n; ++i, out += kFloatsPerVertex) {
    const Vec3& p = mesh.vertices[i];
    Vec3 nn = normals ? mesh.normals[i] : Vec3{0, 1, 0};
    Vec2 uv = uvs ? mesh.uvs[i] : Vec2{0, 0};
    out[0] = p.x, out[1] = p.y, out[2] = p.z;
    out[3] = nn.x, out[4] = nn.y, out[5] = nn.z;
    out[6] = uv.x, out[7] = uv.y;
  }

  GpuMesh& g = e.gpu;
  // The attribute layout is recorded in the vertex array once. Later uploads replace only the
  // buffers' contents, and since the buffer names stay the same the recorded pointers still hold.
  if (g.vao == 0) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vertex_buffer);
    glGenBuffers(1, &g.index_buffer);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertex_buffer);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(kPositionSlot);
    glVertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(kNormalSlot);
    glVertexAttribPointer(kNormalSlot, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(kUvSlot);
    glVertexAttribPointer(kUvSlot, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    // The model matrix columns; the renderer points them at each batch's instances.
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    // A matrix attribute fills four consecutive slots, one column of four floats each: column 2
    // starts 8 floats, or 32 bytes, in.
    for (GLuint c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(kModelSlot + c);
      glVertexAttribPointer(kModelSlot + c, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                            reinterpret_cast<const void*>(c * 4 * sizeof(float)));
      // Advances once per instance and not per vertex, so a whole mesh shares one matrix.
      glVertexAttribDivisor(kModelSlot + c, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.index_buffer);
  } else {
    glBindVertexArray(g.vao);
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.vertex_buffer);
  fill_buffer(GL_ARRAY_BUFFER, scratch_.size() * sizeof(float), scratch_.data(), g.vertex_capacity);
  // The element buffer binding is part of the vertex array, bound above.
  fill_buffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices.size() * sizeof(uint32_t), mesh.indices.data(),
              g.index_capacity);
  // Whole triangles only: 8 indices count as 6.
  g.index_count = static_cast<GLsizei>(mesh.indices.size() / 3 * 3);
  // Unbound so that an element buffer bound later elsewhere does not replace the one recorded
  // here.
  glBindVertexArray(0);
  ++uploads_;
  return true;
}

void MeshCache::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // The entry does not keep its mesh alive, so its buffers stay allocated after the mesh dies
    // until a sweep or a clear.
    if (it->second.source.expired()) {
      delete_gpu(it->second.gpu);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void MeshCache::clear() {
  for (auto& [key, e] : entries_) delete_gpu(e.gpu);
  entries_.clear();
}

}  // namespace kick::gl
