#pragma once
// Painting the generated art: textures filled pixel by pixel, sprites over whole
// textures, and a few shared strokes.

#include <functional>
#include <memory>

#include "platform/core/math.h"

namespace kick {
struct Sprite;
struct Texture;
}  // namespace kick

namespace game {

namespace paint {

// A texture painted pixel by pixel; rows go bottom to top, as the textures store them.
std::shared_ptr<kick::Texture> Paint(int w, int h,
                                     const std::function<kick::Color(int x, int y)>& at);
std::shared_ptr<kick::Sprite> SpriteOf(std::shared_ptr<kick::Texture> texture);
// A small fixed pattern of shades, so flat colours do not look printed.
float Grain(int x, int y);
kick::Color Shade(kick::Color c, float d);
kick::Color Mix(kick::Color a, kick::Color b, float t);
// A disc (or a ring when inner > 0) of `colour` with a soft edge, on transparency.
std::shared_ptr<kick::Texture> Disc(int size, float inner, kick::Color colour);

}  // namespace paint

}  // namespace game
