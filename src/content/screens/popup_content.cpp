/*
 * Registers two templates, each a function that builds a tree of game objects under its own canvas
 * and returns the root. The message popup's tree ends with an InfoPopup on the root, whose
 * pointers are set to the parts just built. The toast's tree has no such component, so its parts
 * are reached through their nesting. The small helpers above the registration add and set up the
 * components.
 */
#include "content/screens/popup_content.h"

#include "menus/info_popup.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// Both anchors sit on one point, so size is the real size in canvas units and position is an
// offset from that point of the parent. It adds the RectTransform itself, so call it once per
// object.
kick::RectTransform& Rect(kick::GameObject& o, kick::Vec2 anchor, kick::Vec2 position,
                          kick::Vec2 size) {
  auto& r = o.add_component<kick::RectTransform>();
  r.anchor_min = r.anchor_max = anchor;
  r.set_anchored_position(position);
  r.size_delta = size;
  return r;
}

kick::Text& Label(kick::GameObject& o, int size) {
  auto& t = o.add_component<kick::Text>();
  t.font_size = size;
  t.color = {1, 1, 1, 1};
  t.alignment = kick::TextAlignment::MiddleCenter;
  t.raycast_target = false;
  return t;
}

// The popup passes 70 and the toast 72, so a toast showing at the same time is drawn over the
// popup.
kick::GameObject& MakeCanvas(kick::Engine& e, const char* name, int sort_order) {
  auto& root = e.create_object(name);
  auto& canvas = root.add_component<kick::Canvas>();
  canvas.sort_order = sort_order;
  return root;
}

}  // namespace

void register_popup_content(kick::Engine& engine) {
  engine.templates().add("Menu/MessageSystem", [](kick::Engine& e) -> kick::GameObject& {
    auto& root = MakeCanvas(e, "MessageSystem", 70);  // over every screen but loading
    root.set_tag("MessageSystem");

    auto& panel = e.create_object("Panel", &root);
    // Where the match's tutorial banner is, under the clock; screens with their own place
    // for messages carry a "MessagePlace".
    Rect(panel, {0.5f, 1.0f}, {InfoPopup::kGoneX, -200}, {560, 60});
    auto& group = panel.add_component<kick::CanvasGroup>();
    group.blocks_raycasts = false;  // a message never swallows taps
    auto& back = panel.add_component<kick::Image>();
    back.color = {0.05f, 0.1f, 0.2f, 0.85f};
    back.raycast_target = false;
    auto& text_obj = e.create_object("Text", &panel);
    Rect(text_obj, {0.5f, 0.5f}, {0, 0}, {540, 54});
    auto& text = Label(text_obj, 32);

    // A child of the root and not of the panel, so moving the panel sideways leaves the countdown
    // where it is.
    auto& countdown = e.create_object("Countdown", &root);
    Rect(countdown, {0.5f, 1.0f}, {0, -252}, {420, 14});
    auto& countdown_group = countdown.add_component<kick::CanvasGroup>();
    countdown_group.blocks_raycasts = false;
    auto& bar = e.create_object("Bar", &countdown);
    auto& bar_rect = Rect(bar, {0.5f, 0.5f}, {0, 0}, {420, 14});
    auto& bar_image = bar.add_component<kick::Image>();
    bar_image.color = {1.0f, 0.8f, 0.1f, 1};
    bar_image.raycast_target = false;

    // Comes last because it takes the addresses of components made above. They belong to objects
    // of this same tree, so the pointers hold only as long as those objects do.
    auto& popup = root.add_component<InfoPopup>();
    popup.messageSystemCanvasGroup = &group;
    popup.messagesText = &text;
    popup.countDownCanvasGrounp = &countdown_group;
    popup.countdownProgress = &bar_rect;
    return root;
  });

  // Root → panel → holder → label, as Toast expects.
  engine.templates().add("Message", [](kick::Engine& e) -> kick::GameObject& {
    auto& root = MakeCanvas(e, "Message", 72);
    auto& panel = e.create_object("Panel", &root);
    Rect(panel, {0.5f, 0.0f}, {0.5f, 100}, {600, 80});
    auto& back = panel.add_component<kick::Image>();
    back.color = {0, 0, 0, 0.75f};
    back.raycast_target = false;
    // Holder and label are both 580 × 70 in a 600 × 80 panel, leaving 10 units at the sides and 5
    // above and below.
    auto& holder = e.create_object("Holder", &panel);
    Rect(holder, {0.5f, 0.5f}, {0, 0}, {580, 70});
    auto& label = e.create_object("Label", &holder);
    Rect(label, {0.5f, 0.5f}, {0, 0}, {580, 70});
    Label(label, 30);
    return root;
  });
}

}  // namespace game
