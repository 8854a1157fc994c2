#include "window/gl_shaders.h"

#include <vector>

namespace kick::gl {
namespace {

// Lit per vertex: a directional light is the same over a flat face, the figures are
// low-poly anyway, and a software GL spends most of a frame in the fragment shader.
// Normals go through the inverse transpose of the model's 3×3 part; models are rotation ×
// per-axis scale, so that is the same matrix with each column divided by its squared
// length, which saves an inverse per vertex. Two-sided surfaces (the nets) light either
// side as if it faced the light.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
uniform mat4 u_view_projection;
uniform vec4 u_uv_transform;
uniform vec4 u_color;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform float u_two_sided;
out vec4 v_color;
out vec2 v_uv;
void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  mat3 m = mat3(model);
  vec3 s2 = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
  vec3 n = m * (a_normal / s2);
  float len = length(n);
  float facing = len > 0.0 ? dot(n / len, u_light_direction) : 1.0;
  float diffuse = u_two_sided > 0.5 ? abs(facing) : max(facing, 0.0);
  v_color = vec4(u_color.rgb * (u_ambient + u_light_color * diffuse), u_color.a);
  v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
  gl_Position = u_view_projection * (model * vec4(a_position, 1.0));
}
)";

const char* kMeshFragment = R"(
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D u_texture;
layout(location = 0) out vec4 o_color;
void main() {
  o_color = texture(u_texture, v_uv) * v_color;
}
)";

// A material without a texture: its lit colour alone, with no fetch.
const char* kFlatFragment = R"(
in vec4 v_color;
in vec2 v_uv;
layout(location = 0) out vec4 o_color;
void main() {
  o_color = v_color;
}
)";

// The two-tone pattern of a material, box-filtered over each pixel's footprint in texture
// space, so that far stripes blend to their mean colour instead of shimmering. No texture
// fetch: a software GL spends far less on this arithmetic than on a filtered sample.
const char* kPatternFragment = R"(
in vec4 v_color;
in vec2 v_uv;
uniform vec4 u_first;
uniform vec4 u_second;
uniform vec2 u_split;
layout(location = 0) out vec4 o_color;
// How much of [x - w/2, x + w/2] lies in the upper halves of the unit repeats.
vec2 upper_share(vec2 x, vec2 w) {
  vec2 a = x - 0.5 * w, b = x + 0.5 * w;
  vec2 below_a = floor(a) * 0.5 + max(fract(a) - 0.5, 0.0);
  vec2 below_b = floor(b) * 0.5 + max(fract(b) - 0.5, 0.0);
  return (below_b - below_a) / w;
}
void main() {
  vec2 w = max(fwidth(v_uv), vec2(1e-4));
  vec2 h = upper_share(v_uv, w) * u_split;
  float t = h.x + h.y - 2.0 * h.x * h.y;
  o_color = mix(u_first, u_second, t) * v_color;
}
)";

const char* kSpriteVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_projection;
out vec4 v_color;
out vec2 v_uv;
void main() {
  v_color = a_color;
  v_uv = a_uv;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// Meshes and the 2D batch colour their texture the same way.
const char* kSpriteFragment = kMeshFragment;

std::string info_log(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

GLuint compile(GLenum stage, GlslDialect dialect, const char* body, std::string* error) {
  GLuint shader = glCreateShader(stage);
  const char* parts[2] = {shader_header(dialect), body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error)
      *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               " shader does not compile: " + info_log(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlslDialect current_dialect() {
  return epoxy_is_desktop_gl() ? GlslDialect::Desktop330 : GlslDialect::Es300;
}

const char* shader_header(GlslDialect dialect) {
  return dialect == GlslDialect::Desktop330
             ? "#version 330 core\n"
             : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

const char* mesh_vertex_source() {
  return kMeshVertex;
}
const char* mesh_fragment_source() {
  return kMeshFragment;
}
const char* flat_fragment_source() {
  return kFlatFragment;
}
const char* pattern_fragment_source() {
  return kPatternFragment;
}
const char* sprite_vertex_source() {
  return kSpriteVertex;
}
const char* sprite_fragment_source() {
  return kSpriteFragment;
}

GLuint build_program(GlslDialect dialect, const char* vertex_body, const char* fragment_body,
                     std::string* error) {
  GLuint vs = compile(GL_VERTEX_SHADER, dialect, vertex_body, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, dialect, fragment_body, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error) *error = "shader program does not link: " + info_log(program, true);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

bool build_mesh_program(GlslDialect dialect, MeshLook look, MeshProgram& out, std::string* error) {
  const char* fragment = look == MeshLook::TwoTone ? kPatternFragment
                         : look == MeshLook::Flat  ? kFlatFragment
                                                   : kMeshFragment;
  GLuint id = build_program(dialect, kMeshVertex, fragment, error);
  if (!id) return false;
  out.id = id;
  out.view_projection = glGetUniformLocation(id, "u_view_projection");
  out.uv_transform = glGetUniformLocation(id, "u_uv_transform");
  out.color = glGetUniformLocation(id, "u_color");
  out.light_direction = glGetUniformLocation(id, "u_light_direction");
  out.light_color = glGetUniformLocation(id, "u_light_color");
  out.ambient = glGetUniformLocation(id, "u_ambient");
  out.two_sided = glGetUniformLocation(id, "u_two_sided");
  out.texture = glGetUniformLocation(id, "u_texture");
  out.first = glGetUniformLocation(id, "u_first");
  out.second = glGetUniformLocation(id, "u_second");
  out.split = glGetUniformLocation(id, "u_split");
  return true;
}

bool build_sprite_program(GlslDialect dialect, SpriteProgram& out, std::string* error) {
  GLuint id = build_program(dialect, kSpriteVertex, kSpriteFragment, error);
  if (!id) return false;
  out.id = id;
  out.projection = glGetUniformLocation(id, "u_projection");
  out.texture = glGetUniformLocation(id, "u_texture");
  return true;
}

}  // namespace kick::gl
