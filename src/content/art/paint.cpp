/*
 * Fills textures from a per-pixel colour function and offers the strokes such functions share.
 * Paint does all the writing into texture memory; Disc hands it one such function, while Grain,
 * Shade and Mix only compute values and keep no state.
 */
#include "content/art/paint.h"

#include <algorithm>
#include <cmath>

#include "platform/render/render_data.h"

namespace game {

namespace paint {

using kick::Color;

std::shared_ptr<kick::Texture> Paint(int w, int h, const std::function<Color(int x, int y)>& at) {
  auto t = std::make_shared<kick::Texture>();
  t->width = w;
  t->height = h;
  t->rgba.resize(static_cast<size_t>(w) * h * 4);
  auto byte = [](float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color c = at(x, y);
      uint8_t* p = &t->rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = byte(c.r), p[1] = byte(c.g), p[2] = byte(c.b), p[3] = byte(c.a);
    }
  t->revision = 1;
  return t;
}

std::shared_ptr<kick::Sprite> SpriteOf(std::shared_ptr<kick::Texture> texture) {
  auto s = std::make_shared<kick::Sprite>();
  // The size is read before the move below, which leaves `texture` null.
  s->rect = {0, 0, float(texture->width), float(texture->height)};
  s->texture = std::move(texture);
  return s;
}

float Grain(int x, int y) {
  uint32_t n = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  n = (n ^ (n >> 13)) * 1274126177u;
  // The top byte of the hash becomes a shift between -0.02 and 0.02, the same on each run for a
  // given pixel.
  return ((n >> 24) / 255.0f - 0.5f) * 0.04f;
}

Color Shade(Color c, float d) {
  return {c.r + d, c.g + d, c.b + d, c.a};
}

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

std::shared_ptr<kick::Texture> Disc(int size, float inner, Color colour) {
  return Paint(size, size, [=](int x, int y) {
    float r = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
    // The rim fades over the outer 1.5 pixels at any size: for size 64, alpha starts to fall at r
    // = 1 - 3/64, about 0.953.
    float edge = std::clamp((1 - r) * size / 3, 0.0f, 1.0f);
    if (inner > 0) edge *= std::clamp((r - inner) * size / 3, 0.0f, 1.0f);
    return Color{colour.r, colour.g, colour.b, colour.a * edge};
  });
}

}  // namespace paint

}  // namespace game
