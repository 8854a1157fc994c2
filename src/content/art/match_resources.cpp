/*
 * Paints the match's art in code and hands the engine's resources one maker per path, so a
 * texture, sprite or font is made when its maker is called, not at registration. The makers own
 * copies of the kit or name they need, because they outlive the loops and locals that created
 * them. The drawing lambdas compute one texel from its column and row, with row 0 at the bottom.
 * Plain textures go through ProvideTexture, while HUD pieces, crests and flags are wrapped by
 * SpriteOf first. A country with no drawing yields null; a missing font file yields a font with an
 * empty path.
 */
#include "content/art/match_resources.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "content/art/paint.h"
#include "match/kits.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_data.h"
#include "progress/progression.h"

namespace game {

namespace match_resources {
namespace {

using kick::Color;
using namespace paint;

using kits::Kit;

// 64 × 64: the shirt colour, a stripe down the middle, a number panel on the chest, a
// collar band at the top and the sock colour at the bottom (legs map it to the feet).
std::shared_ptr<kick::Texture> KitTexture(const Kit& kit) {
  return Paint(64, 64, [&](int x, int y) {
    bool socks = y < 8, collar = y >= 58, stripe = x >= 29 && x < 35;
    bool panel = x >= 22 && x < 42 && y >= 24 && y < 46;
    bool panel_edge = panel && (x < 24 || x >= 40 || y < 26 || y >= 44);
    Color c = kit.shirt;
    // Accent wins over the panel, so the stripe runs on through the number panel: (30, 35) lies in
    // both and gets the accent, while (25, 35) gets the slightly shaded shirt.
    if (socks || collar || stripe || panel_edge)
      c = kit.accent;
    else if (panel)
      c = Shade(kit.shirt, -0.08f);
    return Shade(c, Grain(x, y));
  });
}

constexpr int kFlagW = 48, kFlagH = 32;

std::shared_ptr<kick::Texture> FlagTexture(std::string_view country) {
  const Color white{1, 1, 1}, red{0.85f, 0.1f, 0.15f}, yellow{1, 0.82f, 0.1f},
      black{0.05f, 0.05f, 0.05f};
  const Color blue{0.0f, 0.22f, 0.6f}, green{0.0f, 0.55f, 0.25f}, sky{0.45f, 0.7f, 0.92f};
  auto vertical = [](Color a, Color b, Color c) {
    return [=](int x, int) { return x < kFlagW / 3 ? a : x < 2 * kFlagW / 3 ? b : c; };
  };
  std::function<Color(int, int)> at;
  if (country == "BELGIUM") {
    at = vertical(black, yellow, red);
  } else if (country == "FRANCE") {
    at = vertical(blue, white, red);
  } else if (country == "BRAZIL") {
    at = [=](int x, int y) {
      float dx = x + 0.5f - kFlagW / 2.0f, dy = y + 0.5f - kFlagH / 2.0f;
      // The disc of radius 7 lies inside the rhombus and must be tested first, or the yellow would
      // cover it. The rhombus has half-diagonals 21 and 13, which leaves 3 texels of green beyond
      // its points.
      if (dx * dx + dy * dy < 49) return blue;
      if (std::abs(dx) / 21 + std::abs(dy) / 13 < 1) return yellow;
      return green;
    };
  } else if (country == "ENGLAND") {
    at = [=](int x, int y) {
      return std::abs(x - kFlagW / 2) < 3 || std::abs(y - kFlagH / 2) < 3 ? red : white;
    };
  } else if (country == "PORTUGAL") {
    at = [=](int x, int y) {
      float dx = x + 0.5f - 19, dy = y + 0.5f - kFlagH / 2.0f;
      if (dx * dx + dy * dy < 36) return yellow;
      return x < 19 ? green : red;
    };
  } else if (country == "SPAIN") {
    at = [=](int, int y) { return y < kFlagH / 4 || y >= 3 * kFlagH / 4 ? red : yellow; };
  } else if (country == "ARGENTINA") {
    at = [=](int x, int y) {
      float dx = x + 0.5f - kFlagW / 2.0f, dy = y + 0.5f - kFlagH / 2.0f;
      if (dx * dx + dy * dy < 12) return yellow;
      return y < kFlagH / 3 || y >= 2 * kFlagH / 3 ? sky : white;
    };
  } else if (country == "URUGUAY") {
    at = [=](int x, int y) {
      // The canton with its sun in the top left, nine stripes beside it.
      if (x < 16 && y >= kFlagH - 16) {
        float dx = x + 0.5f - 8, dy = y + 0.5f - (kFlagH - 8);
        return dx * dx + dy * dy < 16 ? yellow : white;
      }
      // Nine stripes do not divide 32 rows evenly, so y * 9 / 32 numbers them 0 to 8 with three or
      // four rows in a stripe: y = 3 gives 0, y = 4 gives 1. Even numbers are white, so the outer
      // two are white.
      return (y * 9 / kFlagH) % 2 == 0 ? white : blue;
    };
  } else {
    return nullptr;
  }
  return Paint(kFlagW, kFlagH, [&](int x, int y) { return Shade(at(x, y), Grain(x, y) * 0.5f); });
}

// 128 × 128: a crest with a rounded top and a point at the bottom, in the kit's colour
// with its accent as a band and a rim.
std::shared_ptr<kick::Texture> ShieldTexture(const Kit& kit) {
  return Paint(128, 128, [&](int x, int y) {
    float u = (x + 0.5f) / 128 * 2 - 1;  // -1..1 across
    float v = (y + 0.5f) / 128;          // 0 at the bottom, 1 at the top
    // Half-width of the crest at this height: full above 0.45, narrowing to the point below.
    float half = v > 0.45f ? 0.9f : 0.9f * std::sqrt(std::max(0.0f, v / 0.45f));
    // Near the top the width follows a quarter ellipse: v = 0.96 gives t = 0.5 and half = 0.9 ×
    // √0.75 ≈ 0.78, reaching 0 at v = 1. At v = 0.92 it equals the straight part, so the outline
    // has no step.
    if (v > 0.92f) {
      float t = (v - 0.92f) / 0.08f;
      half = 0.9f * std::sqrt(std::max(0.0f, 1 - t * t));
    }
    float inside = half - std::abs(u);
    if (inside <= 0 || v < 0.02f) return Color{0, 0, 0, 0};
    // The edge fades in while inside goes from 0 to 0.025, about 1.6 texels, since one texel is 2
    // / 128 wide in u.
    float alpha = std::clamp(inside * 40, 0.0f, 1.0f);
    bool rim = inside < 0.09f || v > 0.9f;
    bool band = std::abs(u) < 0.16f && v > 0.1f && v < 0.88f;
    Color c = rim ? kit.accent : band ? kit.accent : kit.shirt;
    c = Shade(c, Grain(x, y) + (v - 0.5f) * 0.12f);
    c.a = alpha;
    return c;
  });
}

std::string FirstExisting(std::initializer_list<const char*> candidates) {
  for (const char* c : candidates)
    if (std::filesystem::exists(c)) return c;
  return {};
}

// Adapts a maker that needs no path to the callback the resources expect. The maker is stored, so
// it must not refer to locals of its caller.
void ProvideTexture(kick::Engine& engine, std::string path,
                    std::function<std::shared_ptr<kick::Texture>()> make) {
  engine.resources().provide(std::move(path),
                             [make = std::move(make)](std::string_view) { return make(); });
}

}  // namespace

std::string KitTexturePath(std::string_view colour) {
  return "Textures/player_" + std::string(colour) + "_texture";
}

std::string ShieldPath(std::string_view colour) {
  return "Textures/Shield_" + std::string(colour);
}

std::string FlagPath(std::string_view upper_country) {
  return "Flags/" + std::string(upper_country);
}

}  // namespace match_resources

void register_match_resources(kick::Engine& engine) {
  using namespace match_resources;
  using kick::Color;

  // The kit is copied into its maker: a reference to the loop variable would dangle by the time
  // the texture is made.
  for (const Kit& kit : kits::Outfield())
    ProvideTexture(engine, KitTexturePath(kit.colour), [kit] { return KitTexture(kit); });
  // White and trim: each keeper's material tints it (kits::ChooseKeepers).
  ProvideTexture(engine, kKeeperTexture, [] { return KitTexture(kits::kKeeper); });

  ProvideTexture(engine, kBarTexture, [] {
    return Paint(64, 8, [](int x, int) {
      return Mix({0.95f, 0.2f, 0.1f}, {0.2f, 0.9f, 0.2f}, x / 63.0f);
    });
  });
  ProvideTexture(engine, kBarStaminaTexture, [] {
    return Paint(8, 8, [](int, int) { return Color{0.1f, 0.1f, 0.1f, 0.7f}; });
  });

  ProvideTexture(engine, kBallTexture, [] {
    // White with black patches on an offset lattice, as the classic ball reads from afar.
    return Paint(64, 32, [](int x, int y) {
      // The texture holds 6 × 3 lattice cells, each about 10.7 texels square. Odd rows are shifted
      // by half a cell, and du and dv measure to the nearest lattice point. At (16, 11), u = 1.5
      // and v ≈ 1.03, so row 1 has a point at 1.5 and the texel falls in its patch. Six whole
      // cells across make the pattern meet itself at the seam.
      float u = x / 64.0f * 6, v = y / 32.0f * 3;
      float row = std::floor(v + 0.5f);
      float shift = std::fmod(row, 2.0f) == 0 ? 0 : 0.5f;
      float du = u - (std::floor(u - shift + 0.5f) + shift), dv = v - row;
      bool patch = du * du + dv * dv < 0.08f;
      return Shade(patch ? Color{0.08f, 0.08f, 0.08f} : Color{0.97f, 0.97f, 0.97f}, Grain(x, y));
    });
  });
  ProvideTexture(engine, kShadowTexture, [] {
    return Paint(32, 32, [](int x, int y) {
      float r = std::hypot(x + 0.5f - 16, y + 0.5f - 16) / 16;
      // Squaring softens the falloff: the alpha is 0.6 at the centre, 0.15 halfway out and 0 from
      // the rim on, so the texture's corners stay clear.
      float a = r >= 1 ? 0 : (1 - r) * (1 - r) * 0.6f;
      return Color{0, 0, 0, a};
    });
  });
  ProvideTexture(engine, kWhiteTexture, [] {
    return Paint(4, 4, [](int, int) { return Color{1, 1, 1, 1}; });
  });
  ProvideTexture(engine, kNetTexture, [] {
    return Paint(16, 16, [](int x, int y) {
      // Cords lie on the first column and row of a cell, not on both sides, so that repeated
      // copies do not double them at the join.
      bool cord = x % 8 == 0 || y % 8 == 0;
      return Color{1, 1, 1, cord ? 1.0f : 0.0f};
    });
  });
  ProvideTexture(engine, kBoardsTexture, [] {
    return Paint(64, 16, [](int x, int y) {
      bool band = y >= 6 && y < 10;
      bool mark = band && (x % 16) < 10;
      Color c = band ? Color{0.95f, 0.95f, 0.95f} : Color{0.1f, 0.2f, 0.55f};
      if (mark) c = {0.95f, 0.7f, 0.1f};
      return Shade(c, Grain(x, y));
    });
  });
  ProvideTexture(engine, kStandsTexture, [] {
    // Rows of seats with a scattering of spectators' colours.
    return Paint(64, 64, [](int x, int y) {
      if (y % 8 < 2) return Color{0.35f, 0.37f, 0.42f};
      float g = Grain(x * 7, y * 3) * 25;  // about -0.5..0.5
      if (g > 0.15f) return Color{0.8f, 0.15f + g, 0.2f};
      if (g < -0.2f) return Color{0.9f, 0.85f, 0.8f};
      return Color{0.2f, 0.3f, 0.55f + g * 0.2f};
    });
  });

  const Color light = kGrassLight, dark = kGrassDark;
  ProvideTexture(engine, kGrassTextures[0], [=] {
    return Paint(64, 64, [=](int x, int y) { return Shade(x < 32 ? light : dark, Grain(x, y)); });
  });
  ProvideTexture(engine, kGrassTextures[1], [=] {
    return Paint(64, 64, [=](int x, int y) { return Shade(y < 32 ? light : dark, Grain(x, y)); });
  });
  ProvideTexture(engine, kGrassTextures[2], [=] {
    return Paint(64, 64, [=](int x, int y) {
      return Shade((x < 32) == (y < 32) ? light : dark, Grain(x, y));
    });
  });

  // The sprite counterpart of ProvideTexture. It refers to engine and so works only within this
  // function, while the stored maker holds nothing but make.
  auto provide_sprite = [&](const char* path,
                            std::function<std::shared_ptr<kick::Texture>()> make) {
    engine.resources().provide(
        path, [make = std::move(make)](std::string_view) { return SpriteOf(make()); });
  };
  provide_sprite(kStickBaseSprite, [] { return Disc(128, 0.82f, {1, 1, 1, 0.55f}); });
  provide_sprite(kStickKnobSprite, [] { return Disc(64, 0, {1, 1, 1, 0.85f}); });
  provide_sprite(kPointerSprite, [] { return Disc(64, 0.62f, {1.0f, 0.84f, 0.2f, 1}); });
  provide_sprite(kButtonSprite, [] { return Disc(128, 0, {1, 1, 1, 1}); });
  provide_sprite(kPauseSprite, [] {
    return Paint(64, 64, [](int x, int y) {
      float r = std::hypot(x + 0.5f - 32, y + 0.5f - 32) / 32;
      bool bar = y >= 18 && y < 46 && ((x >= 20 && x < 28) || (x >= 36 && x < 44));
      if (r >= 1) return Color{0, 0, 0, 0};
      return bar ? Color{1, 1, 1, 1} : Color{0, 0, 0, 0.5f};
    });
  });
  provide_sprite(kPanelSprite, [] {
    return Paint(8, 8, [](int, int) { return Color{1, 1, 1, 1}; });
  });

  for (const Kit& kit : kits::Outfield())
    engine.resources().provide(ShieldPath(kit.colour),
                               [kit](std::string_view) { return SpriteOf(ShieldTexture(kit)); });

  for (const auto& team : progression::kNationalTeams) {
    std::string country(team.upper), title(team.title);
    engine.resources().provide(
        FlagPath(country), [country, title](std::string_view) -> std::shared_ptr<kick::Resource> {
          auto texture = FlagTexture(country);
          // Checked before SpriteOf, so a country without a drawing loads as null instead of a
          // sprite with no texture.
          if (!texture) return nullptr;
          auto sprite = SpriteOf(std::move(texture));
          sprite->name = title;  // what the menus read a flag's country by
          return sprite;
        });
  }

  engine.resources().provide(kDisplayFont, [](std::string_view) {
    auto font = std::make_shared<kick::Font>();
    // The font is returned even when no file is found, with an empty path and a log line. DejaVu
    // Sans Bold stands last as the substitute, so the message appears only when it is missing too.
    font->file = FirstExisting({"/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf",
                                "/usr/share/fonts/truetype/bebas-neue/BebasNeue-Regular.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
    if (font->file.empty()) kick::log_line("no display font installed (fonts-bebas-neue)");
    return font;
  });
  engine.resources().provide(kBodyFont, [](std::string_view) {
    auto font = std::make_shared<kick::Font>();
    font->file = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    if (font->file.empty()) kick::log_line("no body font installed (fonts-dejavu-core)");
    return font;
  });
}

}  // namespace game
