/*
 * Collects tinted, textured triangles on the CPU, then replays them to GL in the order they were
 * added. begin() empties the lists, quad() and unit_triangles() append vertices and lengthen the
 * latest run or open a new one, and flush() uploads the vertices once and draws run by run.
 * Vertices are only appended between two begin() calls, which keeps each run a contiguous range.
 * flush() does not clear what it drew, so begin() has to come before the next frame's shapes.
 */
#include "window/sprite_batch.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace kick::gl {
namespace {

// Clamping first makes out-of-range colours saturate instead of wrapping, and the added half
// rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
uint8_t byte(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

SpriteBatch::SpriteBatch() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const GLsizei stride = sizeof(SpriteVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, x)));
  glEnableVertexAttribArray(kColorSlot);
  // Normalised, so the shader reads bytes 0 to 255 as 0.0 to 1.0.
  glVertexAttribPointer(kColorSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, r)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, u)));
  glBindVertexArray(0);
  vertices_.reserve(4096);
  runs_.reserve(256);
}

SpriteBatch::~SpriteBatch() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &buffer_);
}

void SpriteBatch::begin() {
  vertices_.clear();
  runs_.clear();
  clip_.reset();
}

void SpriteBatch::set_clip(std::optional<PixelRect> clip) {
  clip_ = clip;
}

// Has to run before the vertices are appended, since a new run starts at the current end of
// vertices_. Only the last run is compared: textures A, B, A make three runs, which preserves the
// drawing order.
SpriteBatch::Run& SpriteBatch::run_for(GLuint texture) {
  if (runs_.empty() || runs_.back().texture != texture || runs_.back().clip != clip_)
    runs_.push_back({texture, clip_, static_cast<GLint>(vertices_.size()), 0});
  return runs_.back();
}

void SpriteBatch::quad(GLuint texture, const Vec2 (&c)[4], Vec2 uv0, Vec2 uv1, Color color) {
  // An empty clip shows nothing, and returning here also keeps negative sizes away from glScissor,
  // which rejects them.
  if (clip_ && (clip_->width <= 0 || clip_->height <= 0)) return;
  Run& run = run_for(texture);
  const uint8_t r = byte(color.r), g = byte(color.g), b = byte(color.b), a = byte(color.a);
  const SpriteVertex v[4] = {{c[0].x, c[0].y, r, g, b, a, uv0.x, uv0.y},
                             {c[1].x, c[1].y, r, g, b, a, uv1.x, uv0.y},
                             {c[2].x, c[2].y, r, g, b, a, uv1.x, uv1.y},
                             {c[3].x, c[3].y, r, g, b, a, uv0.x, uv1.y}};
  vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
  run.count += 6;
}

void SpriteBatch::unit_triangles(GLuint texture, Vec2 origin, Vec2 x_edge, Vec2 y_edge,
                                 const std::vector<Vec2>& points, Vec2 uv0, Vec2 uv1, Color color) {
  if (points.empty() || (clip_ && (clip_->width <= 0 || clip_->height <= 0))) return;
  Run& run = run_for(texture);
  const uint8_t r = byte(color.r), g = byte(color.g), b = byte(color.b), a = byte(color.a);
  for (Vec2 p : points) {
    Vec2 at = origin + x_edge * p.x + y_edge * p.y;
    Vec2 uv = uv0 + (uv1 - uv0) * p;
    vertices_.push_back({at.x, at.y, r, g, b, a, uv.x, uv.y});
  }
  run.count += static_cast<GLsizei>(points.size());
}

void SpriteBatch::flush(const SpriteProgram& program, GLuint sampler, int width, int height) {
  draw_calls_ = 0;
  if (vertices_.empty()) return;
  glUseProgram(program.id);
  glm::mat4 projection = glm::ortho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f);
  glUniformMatrix4fv(program.projection, 1, GL_FALSE, glm::value_ptr(projection));
  glUniform1i(program.texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, sampler);

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const size_t bytes = vertices_.size() * sizeof(SpriteVertex);
  // A fresh store each frame, so the driver need not wait for last frame's draws.
  capacity_ = std::max(capacity_, bytes);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

  // No clip matches the disabled scissor test below, so the loop changes GL state only where a
  // run's clip differs from the one before.
  std::optional<PixelRect> clip;
  glDisable(GL_SCISSOR_TEST);
  GLuint bound = 0;
  for (const Run& run : runs_) {
    if (run.count == 0) continue;
    if (run.clip != clip) {
      clip = run.clip;
      if (clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip->x, clip->y, clip->width, clip->height);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
    }
    // bound starts at 0 before anything was bound here, so the first draw binds even if its
    // texture is 0.
    if (run.texture != bound || draw_calls_ == 0) {
      glBindTexture(GL_TEXTURE_2D, run.texture);
      bound = run.texture;
    }
    glDrawArrays(GL_TRIANGLES, run.first, run.count);
    ++draw_calls_;
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

}  // namespace kick::gl
