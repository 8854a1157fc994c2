#pragma once
// What the renderer draws, as plain data that runs headless: textures, sprites,
// fonts, materials, meshes with editable vertices, and the mesh renderer component.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"

namespace kick {

struct Texture : Resource {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width × height × 4 bytes, rows bottom to top; may be empty
  uint64_t revision = 0;      // bumped when the pixels change, so a GPU copy can refresh
};

struct Sprite : Resource {
  std::shared_ptr<Texture> texture;
  Rect rect;         // the picture's area within the texture, texture pixels
  std::string name;  // what the picture is called (a flag: its country's title-case name)
};

struct Font : Resource {
  std::string file;  // the font file on disk
};

// A look made of two colours, each filling one half of every repeat of the texture
// coordinates: split (1, 0) halves each repeat across u (stripes), (0, 1) across v (bands),
// (1, 1) both ways (a checkerboard). The renderer computes it per pixel instead of sampling
// a texture, which a software GL does several times faster over a whole pitch.
struct TwoTone {
  Color first;   // the lower half of each repeat
  Color second;  // the upper half
  Vec2 split{1, 0};
};

struct Material {
  std::string name;
  std::shared_ptr<Texture> main_texture;
  Vec2 texture_offset{0};
  Vec2 texture_scale{1};
  Color color;
  // When set, drawn as this two-tone pattern (tinted by `color`) instead of the texture;
  // the texture stays as the same look in pixels for whatever reads them.
  std::optional<TwoTone> two_tone;
  // The ground under the whole scene: drawn before every other mesh, neither tested against
  // nor written to the depth buffer. Nothing lies below it, so it hides nothing, and the
  // largest surface on screen skips the depth work.
  bool ground = false;
};

struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;  // triangles
  uint64_t revision = 0;          // bumped when the vertices change
  void set_vertices(std::vector<Vec3> v) {
    vertices = std::move(v);
    ++revision;
  }
};

class MeshRenderer : public Behaviour {
 public:
  std::shared_ptr<Mesh> mesh;          // shared between objects of one shape
  std::shared_ptr<Material> material;  // shared between objects that look alike
  bool visible = true;
};

}  // namespace kick
