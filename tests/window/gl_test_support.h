#pragma once
// A renderer test bed: one offscreen GL context per test program (skipped when none can
// be made), an engine with a small screen, and pixel reads of the rendered frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/render_data.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "window/gl_renderer.h"
#include "window/offscreen_gl.h"

namespace kick::test {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

inline int byte_of(float v) {
  return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The sky as the renderer clears to it.
inline Rgba sky() {
  auto s = GlRenderer::kSkyColor;
  return {byte_of(s.r), byte_of(s.g), byte_of(s.b), 255};
}

// A colour lit by the renderer's light on a surface facing `normal`.
inline Rgba lit(Color c, Vec3 normal) {
  float d =
      std::max(glm::dot(glm::normalize(normal), glm::normalize(GlRenderer::kTowardLight)), 0.0f);
  Vec3 k = GlRenderer::kAmbient + GlRenderer::kLightColor * d;
  return {byte_of(c.r * k.x), byte_of(c.g * k.y), byte_of(c.b * k.z), 255};
}

inline bool near(Rgba a, Rgba b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// Within a few steps of rounding and filtering, for EXPECT_PRED2.
inline bool looks_like(Rgba a, Rgba b) {
  return near(a, b);
}

inline std::string str(Rgba c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// A texture from rows of colours, bottom row first.
inline std::shared_ptr<Texture> texture_of(const std::vector<std::vector<Color>>& rows) {
  auto t = std::make_shared<Texture>();
  t->height = static_cast<int>(rows.size());
  t->width = static_cast<int>(rows[0].size());
  for (const auto& row : rows)
    for (const Color& c : row)
      for (float v : {c.r, c.g, c.b, c.a}) t->rgba.push_back(static_cast<uint8_t>(byte_of(v)));
  t->revision = 1;
  return t;
}

class GlTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 160, kHeight = 120;

  static void SetUpTestSuite() {
    context_ = gl::OffscreenGl::create(kWidth, kHeight, &why_).release();
  }
  static void TearDownTestSuite() {
    delete context_;
    context_ = nullptr;
  }

  void SetUp() override {
    if (!context_) GTEST_SKIP() << "no GL context: " << why_;
    engine.screen() = {kWidth, kHeight};
    std::string error;
    renderer = GlRenderer::create(engine, &error);
    ASSERT_TRUE(renderer) << error;
  }
  void TearDown() override { renderer.reset(); }

  // Renders the engine's state and reads the frame back.
  void frame() {
    renderer->render(engine);
    int w = 0, h = 0;
    pixels_ = renderer->read_pixels(&w, &h);
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
  }
  // A pixel, counted from the bottom left as the engine's screen is.
  Rgba at(int x, int y) const {
    const uint8_t* p = &pixels_[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  int count(const std::function<bool(Rgba)>& is) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) n += is(at(x, y));
    return n;
  }
  int count_not_sky() const {
    return count([](Rgba c) { return !near(c, sky(), 2); });
  }
  // Bounds of the pixels that match, bottom-left origin: {x0, y0, x1, y1} inclusive.
  std::array<int, 4> bounds(const std::function<bool(Rgba)>& is) const {
    std::array<int, 4> b{kWidth, kHeight, -1, -1};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (is(at(x, y)))
          b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return b;
  }

  // A camera tagged as the main one at `position` looking at `target`.
  Camera& camera(Vec3 position, Vec3 target) {
    GameObject& o = engine.create_object("Main Camera");
    o.set_tag(Camera::kMainCameraTag);
    o.transform().set_position(position);
    o.transform().look_at(target);
    return o.add_component<Camera>();
  }
  // A square of side 2 × `half` in the plane z = `z`, wound to face `normal` (±z).
  static std::shared_ptr<Mesh> square(float half, float z, Vec3 normal, float x = 0) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{x - half, -half, z}, {x + half, -half, z}, {x + half, half, z},
                   {x - half, half, z}};
    m->normals.assign(4, normal);
    m->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Counter-clockwise as seen from the side the normal points to.
    m->indices = normal.z >= 0 ? std::vector<uint32_t>{0, 1, 2, 0, 2, 3}
                               : std::vector<uint32_t>{0, 2, 1, 0, 3, 2};
    m->revision = 1;
    return m;
  }
  MeshRenderer& draw(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                     Vec3 position = Vec3(0)) {
    GameObject& o = engine.create_object("Drawn");
    o.transform().set_position(position);
    auto& r = o.add_component<MeshRenderer>();
    r.mesh = std::move(mesh);
    r.material = std::move(material);
    return r;
  }
  static std::shared_ptr<Material> material(Color color,
                                            std::shared_ptr<Texture> texture = nullptr) {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->main_texture = std::move(texture);
    return m;
  }

  // A root canvas whose units are the screen's pixels.
  GameObject& canvas(int sort_order = 0) {
    GameObject& o = engine.create_object("Canvas");
    auto& c = o.add_component<Canvas>();
    c.reference_resolution = {kWidth, kHeight};
    c.sort_order = sort_order;
    return o;
  }
  // A rectangle at `r` from the parent's bottom left.
  GameObject& rect(GameObject& parent, Rect r, const std::string& name = "Rect") {
    GameObject& o = engine.create_object(name, &parent);
    auto& t = o.add_component<RectTransform>();
    t.anchor_min = t.anchor_max = t.pivot = {0, 0};
    t.size_delta = {r.width, r.height};
    t.set_anchored_position({r.x, r.y});
    return o;
  }

  Engine engine;
  std::unique_ptr<GlRenderer> renderer;

 private:
  static inline gl::OffscreenGl* context_ = nullptr;
  static inline std::string why_;
  std::vector<uint8_t> pixels_;
};

}  // namespace kick::test
