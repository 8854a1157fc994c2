#pragma once
// The 2D batch of the UI and GUI passes: tinted, textured triangles in screen pixels
// (origin bottom left), collected for a frame and drawn in order with one buffer upload
// and one draw call per run of one texture and one clip rectangle.

#include <epoxy/gl.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "window/gl_shaders.h"

namespace kick::gl {

struct SpriteVertex {
  float x, y;
  uint8_t r, g, b, a;
  float u, v;
};

// A clip rectangle in whole pixels from the bottom left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

class SpriteBatch {
 public:
  SpriteBatch();
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  void begin();
  // Clips what follows; nullopt draws everywhere.
  void set_clip(std::optional<PixelRect> clip);
  const std::optional<PixelRect>& clip() const { return clip_; }
  // A quad over four corners (bottom left, bottom right, top right, top left) with the
  // uvs of the bottom-left and top-right corners.
  void quad(GLuint texture, const Vec2 (&corners)[4], Vec2 uv0, Vec2 uv1, Color color);
  // Triangles given as points of a parallelogram (origin, x edge, y edge) in unit
  // coordinates; uvs follow the same fractions between uv0 and uv1.
  void unit_triangles(GLuint texture, Vec2 origin, Vec2 x_edge, Vec2 y_edge,
                      const std::vector<Vec2>& unit_points, Vec2 uv0, Vec2 uv1, Color color);
  // Draws everything collected, in order, with pixels mapped to a viewport of this size.
  void flush(const SpriteProgram& program, GLuint sampler, int width, int height);

  int draw_calls() const { return draw_calls_; }  // of the last flush

 private:
  struct Run {
    GLuint texture;
    std::optional<PixelRect> clip;
    GLint first;
    GLsizei count;
  };
  Run& run_for(GLuint texture);

  GLuint vao_ = 0, buffer_ = 0;
  size_t capacity_ = 0;  // bytes in buffer_
  std::vector<SpriteVertex> vertices_;
  std::vector<Run> runs_;
  std::optional<PixelRect> clip_;
  int draw_calls_ = 0;
};

}  // namespace kick::gl
