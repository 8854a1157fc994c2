#pragma once
// The shader programs: lit meshes for the 3D pass (textured, in a computed two-tone
// pattern, or in a plain colour), and tinted textured triangles for the UI and GUI passes.
// The GLSL is written once in the subset shared by desktop GLSL 3.30 and GLSL ES 3.00;
// only the header line differs.

#include <epoxy/gl.h>

#include <string>

namespace kick::gl {

enum class GlslDialect { Desktop330, Es300 };

// The dialect of the current context.
GlslDialect current_dialect();
// The lines put in front of every shader source for `dialect`.
const char* shader_header(GlslDialect dialect);

// The sources without their header (tests compile them in both dialects).
const char* mesh_vertex_source();
const char* mesh_fragment_source();
const char* flat_fragment_source();
const char* pattern_fragment_source();
const char* sprite_vertex_source();
const char* sprite_fragment_source();

// Vertex attribute slots, fixed in the sources.
inline constexpr GLuint kPositionSlot = 0;
inline constexpr GLuint kNormalSlot = 1;
inline constexpr GLuint kUvSlot = 2;
inline constexpr GLuint kModelSlot = 3;  // four columns: 3..6, one per instance
inline constexpr GLuint kColorSlot = 1;  // sprite vertices: position, colour, uv

// Compiles and links a vertex/fragment pair; 0 (with *error set) on failure.
GLuint build_program(GlslDialect dialect, const char* vertex_body, const char* fragment_body,
                     std::string* error);

struct MeshProgram {
  GLuint id = 0;
  GLint view_projection = -1;  // mat4
  GLint uv_transform = -1;     // vec4: scale.xy, offset.zw
  GLint color = -1;            // vec4 material colour
  GLint light_direction = -1;  // vec3, toward the light
  GLint light_color = -1;      // vec3
  GLint ambient = -1;          // vec3
  GLint two_sided = -1;        // float: 1 lights the back of a face like its front
  GLint texture = -1;          // sampler2D, unit 0
  GLint first = -1, second = -1, split = -1;  // the two-tone pattern's (its program only)
};

struct SpriteProgram {
  GLuint id = 0;
  GLint projection = -1;  // mat4, pixels to clip space
  GLint texture = -1;     // sampler2D, unit 0
};

enum class MeshLook { Textured, TwoTone, Flat };
inline constexpr int kMeshLooks = 3;

// A program, or false with *error set.
bool build_mesh_program(GlslDialect dialect, MeshLook look, MeshProgram& out,
                        std::string* error);
bool build_sprite_program(GlslDialect dialect, SpriteProgram& out, std::string* error);

}  // namespace kick::gl
