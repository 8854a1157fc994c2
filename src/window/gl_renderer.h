#pragma once
// Draws a frame of the engine's scene with OpenGL (3.3 core, or GLES 3.0): the 3D pass
// (every visible mesh renderer seen by the main camera, opaque first, then translucent
// ones back to front), then the UI canvases in sort order (with a frame round the widget
// that has the keys' focus), then the GUI pass's commands.
// Missing pieces (no camera, no texture, a sprite without a texture) draw nothing.
// Create, render and destroy it with its GL context current.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "window/gl_meshes.h"
#include "window/gl_shaders.h"
#include "window/gl_textures.h"
#include "window/sprite_batch.h"
#include "window/text_renderer.h"

namespace kick {
class Canvas;
class GameObject;
class Image;
class RawImage;
class Text;
}  // namespace kick

class GlRenderer : public kick::EngineSystem {
 public:
  static constexpr kick::Color kSkyColor{0.53f, 0.75f, 0.94f, 1};
  // A warm sun from above and in front of the pitch as the camera sees it, and a cool fill.
  static constexpr kick::Vec3 kTowardLight{0.30f, 0.85f, -0.43f};  // normalised at use
  static constexpr kick::Vec3 kLightColor{0.72f, 0.66f, 0.55f};
  static constexpr kick::Vec3 kAmbient{0.42f, 0.45f, 0.52f};
  static constexpr int kDefaultGuiFontSize = 16;  // pixels, for GUI styles without a size
  // The frame round the widget with the keys' focus: a light band, a dark edge outside it.
  static constexpr float kFocusFrameLight = 4, kFocusFrameDark = 2;  // pixels
  static constexpr kick::Color kFocusFrameBand{1, 1, 1, 1};
  static constexpr kick::Color kFocusFrameEdge{0.04f, 0.05f, 0.12f, 0.9f};

  // Needs a current GL 3.3 core (or GLES 3.0) context. Null with *error set when shaders
  // or the font can't be set up.
  static std::unique_ptr<GlRenderer> create(kick::Engine& engine, std::string* error);
  ~GlRenderer() override;

  // Draws the frame: 3D, then UI canvases, then GUI commands.
  void render(kick::Engine& engine) override;
  void set_viewport(int width_px, int height_px);
  // Reads back the last frame (RGBA, top row first) for screenshots; call it before the
  // buffers are swapped.
  std::vector<uint8_t> read_pixels(int* width, int* height);

  struct FrameStats {
    int meshes = 0;             // mesh renderers drawn
    int mesh_draw_calls = 0;    // instanced draws of the 3D pass
    int sprite_draw_calls = 0;  // of the UI and GUI passes
  };
  const FrameStats& last_frame() const { return stats_; }
  const kick::gl::TextureCache& textures() const { return textures_; }
  const kick::gl::MeshCache& meshes() const { return *meshes_; }
  const kick::gl::TextRenderer& text() const { return *text_; }
  kick::gl::TextRenderer& text() { return *text_; }

 private:
  struct DrawItem {
    const kick::Material* material;
    const kick::gl::GpuMesh* mesh;
    GLuint texture;
    kick::gl::MeshLook look;  // which program draws it
    bool ground;              // first, without depth
    bool mirrored;            // negative scale: the winding flips again
    bool translucent;         // drawn blended, after the opaque ones
    float distance2;          // squared distance from the camera, for the translucent order
    uint32_t order;           // found in this order: breaks ties
    glm::mat4 model;
  };

  GlRenderer() = default;
  void draw_world(kick::Engine& engine);
  void draw_items(size_t first, size_t count);
  void set_frame_uniforms(const glm::mat4& view_projection);
  void set_two_sided(bool two_sided);
  void draw_canvases(kick::Engine& engine);
  void draw_tree(kick::GameObject& object, float canvas_scale,
                 std::optional<kick::gl::PixelRect> clip);
  void draw_focus_frame(const kick::GameObject& object, float canvas_scale);
  void draw_image(const kick::Image& image);
  void draw_raw_image(const kick::RawImage& image);
  // Within its box (shrunk or scrolled, then clipped), with a field's caret and composition.
  void draw_text(const kick::Text& text, float canvas_scale,
                 std::optional<kick::gl::PixelRect> clip);
  void draw_gui(kick::Engine& engine);

  kick::gl::MeshProgram mesh_programs_[kick::gl::kMeshLooks];  // by MeshLook
  kick::gl::SpriteProgram sprite_program_;
  GLuint white_texture_ = 0;
  GLuint world_sampler_ = 0;  // repeat, mipmapped
  GLuint ui_sampler_ = 0;     // clamped, linear
  GLuint instance_buffer_ = 0;
  size_t instance_capacity_ = 0;  // bytes in instance_buffer_
  kick::gl::TextureCache textures_;
  std::unique_ptr<kick::gl::MeshCache> meshes_;
  std::unique_ptr<kick::gl::TextRenderer> text_;
  std::unique_ptr<kick::gl::SpriteBatch> batch_;

  std::optional<std::pair<int, int>> viewport_;  // set_viewport's size; else the engine's screen
  int width_ = 0, height_ = 0;                   // of the frame being drawn
  std::vector<DrawItem> items_;                  // this frame's meshes, reused
  std::vector<float> instances_;                 // their model matrices, reused
  std::vector<kick::Canvas*> canvases_;          // root canvases in drawing order, reused
  std::vector<kick::Vec2> fill_points_;          // a filled image's triangles, reused
  const kick::GameObject* focused_ = nullptr;    // where the keys' focus is this frame
  FrameStats stats_;
};
