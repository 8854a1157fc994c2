#include "content/art/menu_resources.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "content/art/paint.h"
#include "platform/core/engine.h"
#include "platform/render/render_data.h"

namespace game {

namespace {

using kick::Color;
using namespace paint;

constexpr int kIcon = 64;

// Coverage of a shape with a soft one-pixel edge, from its signed distance (negative inside).
float Cover(float distance) {
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

float Box(float x, float y, float cx, float cy, float hw, float hh) {
  float dx = std::abs(x - cx) - hw, dy = std::abs(y - cy) - hh;
  return std::max(dx, dy);
}

float Circle(float x, float y, float cx, float cy, float r) {
  return std::hypot(x - cx, y - cy) - r;
}

// Distance to the segment from (ax, ay) to (bx, by), minus half the stroke width.
float Stroke(float x, float y, float ax, float ay, float bx, float by, float half_width) {
  float px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
  float t = std::clamp((px * vx + py * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
  return std::hypot(px - vx * t, py - vy * t) - half_width;
}

// A white picture on transparency from a distance function over pixel centres, y up.
std::shared_ptr<kick::Texture> Icon(const std::function<float(float, float)>& distance) {
  return Paint(kIcon, kIcon, [&](int x, int y) {
    return Color{1, 1, 1, Cover(distance(x + 0.5f, y + 0.5f))};
  });
}

float Note(float x, float y) {
  float head1 = Circle(x, y, 20, 16, 7), head2 = Circle(x, y, 44, 22, 7);
  float stem1 = Box(x, y, 25.5f, 32, 2, 16), stem2 = Box(x, y, 49.5f, 38, 2, 16);
  float beam = Stroke(x, y, 25.5f, 48, 49.5f, 54, 3.5f);
  return std::min({head1, head2, stem1, stem2, beam});
}

float Speaker(float x, float y) {
  float body = Box(x, y, 14, 32, 6, 8);
  // The cone: between the body and a wider mouth.
  float cone = std::max(Box(x, y, 26, 32, 6, 20), std::abs(y - 32) - (x - 20) * 1.4f - 8);
  return std::min(body, cone);
}

float Slash(float x, float y) {
  return Stroke(x, y, 10, 8, 54, 56, 3.5f);
}

float Gear(float x, float y) {
  float r = std::hypot(x - 32, y - 32), a = std::atan2(y - 32, x - 32);
  float teeth = std::cos(a * 8) > 0.3f ? 24.0f : 19.0f;
  return std::max(r - teeth, 8 - r);  // a ring with teeth round a hole
}

float Padlock(float x, float y) {
  float body = Box(x, y, 32, 22, 16, 13);
  float shackle = std::max(std::abs(Circle(x, y, 32, 38, 10)) - 3.5f, 38 - y);
  float arms = std::min(Box(x, y, 22, 36, 3.5f, 4), Box(x, y, 42, 36, 3.5f, 4));
  float keyhole = -Circle(x, y, 32, 24, 3.5f);
  return std::max(std::min({body, shackle, arms}), keyhole);
}

float Arrow(float x, float y, bool right) {
  float u = right ? x : kIcon - x;
  // A triangle pointing along +u.
  return std::max({18 - u, u - 46 + std::abs(y - 32) * 0.0f, std::abs(y - 32) - (46 - u) * 0.85f});
}

float Trophy(float x, float y) {
  float cup = std::max(Circle(x, y, 32, 44, 16), 44 - y - 16);
  cup = std::max(cup, y - 58);
  float stem = Box(x, y, 32, 22, 3, 8);
  float foot = Box(x, y, 32, 11, 12, 3.5f);
  float handles =
      std::min(std::abs(Circle(x, y, 14, 46, 7)) - 2.5f, std::abs(Circle(x, y, 50, 46, 7)) - 2.5f);
  return std::min({cup, stem, foot, handles});
}

}  // namespace

void register_menu_resources(kick::Engine& engine) {
  using namespace menu_resources;
  auto sprite = [&](const char* path, std::function<std::shared_ptr<kick::Texture>()> make) {
    engine.resources().provide(
        path, [make = std::move(make)](std::string_view) { return SpriteOf(make()); });
  };
  sprite(kMusicOn, [] { return Icon(Note); });
  sprite(kMusicOff,
         [] { return Icon([](float x, float y) { return std::min(Note(x, y), Slash(x, y)); }); });
  sprite(kSfxOn, [] {
    return Icon([](float x, float y) {
      float wave1 = std::max(std::abs(Circle(x, y, 30, 32, 14)) - 2.5f, 34 - x);
      float wave2 = std::max(std::abs(Circle(x, y, 30, 32, 24)) - 2.5f, 40 - x);
      return std::min({Speaker(x, y), wave1, wave2});
    });
  });
  sprite(kSfxOff, [] {
    return Icon([](float x, float y) {
      float cross = std::min(Stroke(x, y, 40, 22, 56, 42, 3), Stroke(x, y, 40, 42, 56, 22, 3));
      return std::min(Speaker(x, y), cross);
    });
  });
  sprite(kSettings, [] { return Icon(Gear); });
  sprite(kLock, [] { return Icon(Padlock); });
  sprite(kArrowLeft, [] { return Icon([](float x, float y) { return Arrow(x, y, false); }); });
  sprite(kArrowRight, [] { return Icon([](float x, float y) { return Arrow(x, y, true); }); });
  sprite(kTrophy, [] { return Icon(Trophy); });
  sprite(kFrame, [] {
    return Paint(256, 256, [](int x, int y) {
      bool edge = x < 10 || x >= 246 || y < 10 || y >= 246;
      return Color{1, 1, 1, edge ? 1.0f : 0.0f};
    });
  });
  sprite(kCard, [] {
    // Deep blue, a little lighter toward the top.
    return Paint(8, 64, [](int, int y) {
      return Mix({0.07f, 0.16f, 0.36f}, {0.12f, 0.25f, 0.5f}, y / 63.0f);
    });
  });
  engine.resources().provide(kFlare, [](std::string_view) {
    // Eight soft rays round a bright core, fading to nothing at the edge.
    return Paint(64, 64, [](int x, int y) {
      const float dx = x + 0.5f - 32, dy = y + 0.5f - 32;
      const float r = std::hypot(dx, dy) / 32, a = std::atan2(dy, dx);
      const float rays = std::pow(std::abs(std::cos(a * 4)), 24.0f) * std::max(0.0f, 1 - r);
      const float core = std::exp(-r * r * 18);
      return Color{1, 0.97f, 0.88f, std::clamp(rays * 0.8f + core, 0.0f, 1.0f)};
    });
  });
  engine.resources().provide(kBoards, [](std::string_view) {
    // Lit panels, a gold one and a blue one, with dark gaps between: it scrolls sideways.
    return Paint(64, 8, [](int x, int y) {
      const bool gap = x % 32 < 2 || y == 0 || y == 7;
      const Color lit = x < 32 ? Color{1.0f, 0.78f, 0.18f} : Color{0.25f, 0.55f, 1.0f};
      return gap ? Color{0.05f, 0.06f, 0.1f} : Mix(lit, {1, 1, 1}, (x % 8 < 4) ? 0.25f : 0.0f);
    });
  });
  engine.resources().provide(kBackdrop, [](std::string_view) {
    // Night over a floodlit ground: deep blue into the pitch's green, a row of lights.
    return Paint(kBackdropWidth, kBackdropHeight, [](int x, int y) {
      float v = y / 143.0f;
      Color sky = Mix({0.02f, 0.06f, 0.16f}, {0.05f, 0.14f, 0.3f}, v);
      Color grass = Mix({0.08f, 0.3f, 0.12f}, {0.12f, 0.4f, 0.16f}, (x / 32) % 2 ? 0.0f : 1.0f);
      Color c = y < 40 ? Mix(grass, {0.02f, 0.08f, 0.04f}, (40 - y) / 60.0f) : sky;
      if (y >= 40 && y < 46) c = {0.1f, 0.12f, 0.2f};  // the stand's edge
      float glow = 0;
      for (int lamp = kLampFirstX; lamp < kBackdropWidth; lamp += kLampStep)
        glow += std::exp(-(std::pow(x - lamp, 2.0f) + std::pow(y - kLampY, 2.0f)) / 40.0f);
      c = Mix(c, {1, 0.95f, 0.8f}, std::min(glow, 1.0f) * 0.9f);
      return Shade(c, Grain(x, y));
    });
  });
}

}  // namespace game
