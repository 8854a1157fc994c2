#pragma once
// The building blocks every screen template is laid out with, on the 1280 × 720 reference
// canvas: placed and stretched rectangles, flat fills, labels in the display or body face,
// canvases, the dimmed backdrop, the panel, titles and the game's buttons. Buttons are at
// least 72 units high so they stay easy to hit on a phone.

#include <functional>
#include <string>

#include "platform/core/math.h"

namespace kick {
class Button;
class Engine;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace kick

namespace game {

namespace ui_kit {

inline constexpr kick::Vec2 kCentre{0.5f, 0.5f};
// 88 units: 44 CSS pixels at least on a phone held sideways (a 16:9 box 360 pixels high at
// the smallest), the least a fingertip finds reliably.
inline constexpr float kMinTap = 88;
inline constexpr kick::Vec2 kButtonSize{300, kMinTap};
inline constexpr kick::Color kDim{0, 0, 0, 0.65f};
inline constexpr kick::Color kPanel{0.06f, 0.12f, 0.26f, 1};  // opaque: nothing shows through
inline constexpr kick::Color kButton{0.98f, 0.72f, 0.08f, 1};
inline constexpr kick::Color kButtonCaption{0.08f, 0.08f, 0.12f, 1};
inline constexpr kick::Color kWhite{1, 1, 1, 1};
inline constexpr kick::Color kGold{1.0f, 0.84f, 0.2f, 1};

kick::RectTransform& Place(kick::GameObject& o, kick::Vec2 anchor, kick::Vec2 position,
                           kick::Vec2 size);
kick::RectTransform& Stretch(kick::GameObject& o);
kick::GameObject& Child(kick::Engine& e, const char* name, kick::GameObject& parent);
kick::Image& Fill(kick::GameObject& o, kick::Color color, bool catches_pointers = false);
kick::Text& Label(kick::Engine& e, kick::GameObject& o, const std::string& text, int size,
                  kick::Color color = kWhite, bool display = true);
kick::GameObject& MakeCanvas(kick::Engine& e, const char* name, int sort_order);
// A full-screen shade that also keeps taps off whatever lies below.
void Backdrop(kick::Engine& e, kick::GameObject& root, kick::Color color = kDim);
kick::GameObject& Panel(kick::Engine& e, kick::GameObject& root, kick::Vec2 size);
void Title(kick::Engine& e, kick::GameObject& panel, const std::string& text, float y);
// Where the screen's one-line messages go (see InfoPopup): a strip clear of its titles.
void MessagePlace(kick::Engine& e, kick::GameObject& parent, kick::Vec2 anchor,
                  kick::Vec2 position);
// The same, midway between two heights of the parent that may move apart or together with
// the window's shape: each a fraction of the parent's height and an offset from it.
void MessagePlaceBetween(kick::Engine& e, kick::GameObject& parent, kick::Vec2 lower,
                         kick::Vec2 upper);
kick::Button& MakeButton(kick::Engine& e, kick::GameObject& parent, const char* name,
                         const std::string& caption, kick::Vec2 anchor, kick::Vec2 position,
                         std::function<void()> action, kick::Vec2 size = kButtonSize);

}  // namespace ui_kit

}  // namespace game
