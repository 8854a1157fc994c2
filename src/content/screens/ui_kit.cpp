/*
 * Builds the common pieces of a screen by adding components to game objects. Place and Stretch
 * give an object its rectangle, Fill and Label its look, and Panel, Title and MakeButton combine
 * them on a new child. A screen usually starts from MakeCanvas and hands the returned root to the
 * others as the parent.
 */
#include "content/screens/ui_kit.h"

#include "menus/info_popup.h"
#include "platform/core/engine.h"
#include "platform/render/render_data.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

namespace ui_kit {

using kick::Color;
using kick::GameObject;
using kick::Vec2;

kick::RectTransform& Place(kick::GameObject& o, kick::Vec2 anchor, kick::Vec2 position,
                           kick::Vec2 size) {
  auto& r = o.add_component<kick::RectTransform>();
  r.anchor_min = r.anchor_max = anchor;
  r.set_anchored_position(position);
  r.size_delta = size;
  return r;
}

// Anchors on opposite corners with a zero size_delta make the rectangle exactly as large as its
// parent, and it follows when the parent is resized.
kick::RectTransform& Stretch(kick::GameObject& o) {
  auto& r = o.add_component<kick::RectTransform>();
  r.anchor_min = {0, 0};
  r.anchor_max = {1, 1};
  r.size_delta = {0, 0};
  return r;
}

kick::GameObject& Child(kick::Engine& e, const char* name, kick::GameObject& parent) {
  return e.create_object(name, &parent);
}

kick::Image& Fill(kick::GameObject& o, kick::Color color, bool catches_pointers) {
  auto& image = o.add_component<kick::Image>();
  image.color = color;
  image.raycast_target = catches_pointers;
  return image;
}

// The text never takes pointers, so a tap on a button's caption reaches the button's fill behind
// it.
kick::Text& Label(kick::Engine& e, GameObject& o, const std::string& text, int size,
                  kick::Color color, bool display) {
  auto& t = o.add_component<kick::Text>();
  t.text = text;
  t.font_size = size;
  t.color = color;
  t.alignment = kick::TextAlignment::MiddleCenter;
  t.raycast_target = false;
  // Titles and captions in the display face; with no such font the default one draws them.
  if (display) t.font = e.resources().load<kick::Font>("badwolf");
  return t;
}

kick::GameObject& MakeCanvas(kick::Engine& e, const char* name, int sort_order) {
  auto& root = e.create_object(name);
  auto& canvas = root.add_component<kick::Canvas>();
  canvas.sort_order = sort_order;
  return root;
}

// A full-screen shade that also keeps taps off whatever lies below.
void Backdrop(kick::Engine& e, kick::GameObject& root, kick::Color color) {
  auto& back = Child(e, "Backdrop", root);
  Stretch(back);
  Fill(back, color, true);
}

// The fill does not catch pointers, so it is the Backdrop that keeps taps from what lies below.
kick::GameObject& Panel(kick::Engine& e, kick::GameObject& root, kick::Vec2 size) {
  auto& panel = Child(e, "Panel", root);
  Place(panel, kCentre, {0, 0}, size);
  Fill(panel, kPanel);
  return panel;
}

// y is measured from the panel's top edge, so a negative value moves the title down into the
// panel.
void Title(kick::Engine& e, kick::GameObject& panel, const std::string& text, float y) {
  auto& title = Child(e, "Title", panel);
  Place(title, {0.5f, 1.0f}, {0, y}, {640, 80});
  Label(e, title, text, 64, kGold);
}

// The fill must catch pointers, as it is the only part of the button that does. The action is
// appended to on_click, so a caller can add more handlers through the returned button.
kick::Button& MakeButton(kick::Engine& e, kick::GameObject& parent, const char* name,
                         const std::string& caption, Vec2 anchor, Vec2 position,
                         std::function<void()> action, Vec2 size) {
  auto& o = Child(e, name, parent);
  Place(o, anchor, position, size);
  Fill(o, kButton, true);
  auto& button = o.add_component<kick::Button>();
  button.on_click.push_back(std::move(action));
  auto& text = Child(e, "Caption", o);
  Stretch(text);
  Label(e, text, caption, 40, kButtonCaption);
  return button;
}

// Only a named rectangle with nothing to draw; the name is what marks it as a place for messages.
void MessagePlace(kick::Engine& e, kick::GameObject& parent, kick::Vec2 anchor,
                  kick::Vec2 position) {
  Place(Child(e, InfoPopup::kPlaceName, parent), anchor, position, {560, 72});
}

// In both vectors x is the fraction of the parent's height and y the offset. With lower {0.2, 50}
// and upper {0.8, -30} in a parent 720 high, the edges are at 194 and 546. The anchors span 432,
// size_delta adds -80 to give 352, and the offset of 10 puts the centre at 370, midway between
// them.
void MessagePlaceBetween(kick::Engine& e, kick::GameObject& parent, kick::Vec2 lower,
                         kick::Vec2 upper) {
  // Place is used here to add the RectTransform; its anchors, size and position are all replaced
  // below.
  auto& r = Place(Child(e, InfoPopup::kPlaceName, parent), {0.5f, 0.5f}, {0, 0}, {560, 0});
  r.anchor_min = {0.5f, lower.x};
  r.anchor_max = {0.5f, upper.x};
  r.size_delta = {560, upper.y - lower.y};
  r.set_anchored_position({0, (lower.y + upper.y) / 2});
}

}  // namespace ui_kit

}  // namespace game
