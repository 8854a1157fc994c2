#pragma once
// Routes the touches of each frame to the UI, right after input. A finger that
// comes down goes to the topmost object under it (the last one drawn: later
// canvases by sort order, later siblings, deeper children) that has a rectangle
// and either a graphic that catches pointers or a pointer handler. Handlers are
// looked for on that object and then up its parents, so a tap on a button's
// caption reaches the button. The object that took the down gets the drags, the
// up and, if the finger is released still over it, the click; each finger on its
// own, so the stick and a button can be held together. A cancelled touch gets an
// up and no click. A drag of more than drag_threshold pixels handed to a
// different object (a scroll view around a button) releases the press without a
// click. Handlers only run on active, enabled components. The mouse hovering with
// no button down marks the selectable under it as hovered.
//
// The selected object is the selectable (button, input field) that took the last
// press; a press on anything else clears it. A selected input field edits (see
// input_field.h) and gets the frame's typing.
//
// A selectable marked keys_only is passed over by pointers (see selectable.h).
//
// Keys and a gamepad move the selection as a visible focus: arrows, Tab and
// Shift+Tab, the pad's D-pad or left stick. They reach the navigable selectables of
// the topmost root canvas that has any, so a prompt over a screen keeps the focus to
// itself; Tab goes in tree order (wrapping), arrows to the nearest selectable in their
// direction unless a selectable names its neighbours. Enter or the pad's A clicks the
// focused button (or starts editing the focused field). The focus shows only once such
// a key is used (that first press only shows it) and a mouse or touch press hides it
// again; while it shows it follows the screens: when the focused object goes away or a
// screen comes up over it, it lands on that screen's default_focus or first selectable,
// and a scroll view scrolls to show what it lands on.
// Held keys repeat. Escape or the pad's B is "back": it goes to the BackHandler of the
// topmost root canvas that has one (an editing field takes it first, to end its edit).

#include <map>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_events.h"

namespace kick {

class Canvas;
class Selectable;

class EventSystem : public EngineSystem {
 public:
  static constexpr double kRepeatDelay = 0.4;      // seconds a held key waits to repeat
  static constexpr double kRepeatInterval = 0.08;  // seconds between repeats

  static EventSystem* current(Engine& engine) { return engine.system<EventSystem>(); }

  void ui_events(Engine& engine) override;

  // The topmost object that catches pointers at a screen point; null over no UI.
  GameObject* hit_test(Engine& engine, Vec2 screen_point) const;
  GameObject* selected_object() const { return selected_.get(); }
  void set_selected_object(GameObject* object);
  // The object holding the finger's press (or its drag); null if none.
  GameObject* pressed_object(int finger_id) const;
  bool pointer_over_ui(Engine& engine, Vec2 screen_point) const {
    return hit_test(engine, screen_point);
  }

  // The focus: the selected object, shown while keys or a pad are in use.
  bool focus_visible() const { return focus_visible_; }
  // Selects `object` and shows the focus on it, as a key moving there would.
  void focus(GameObject* object);
  GameObject* hovered_object() const { return hovered_.get(); }
  // True in a frame whose Escape (or B) only ended a field's edit: code that reads the
  // back key itself should let that one pass.
  bool back_ended_an_edit() const { return back_ended_edit_; }
  // True in a frame whose back went somewhere: a field's edit or a screen's BackHandler.
  bool back_taken() const { return back_ended_edit_ || back_handled_; }
  // The button Enter or the pad's A holds down; null if none.
  GameObject* key_held_object() const { return key_held_.get(); }
  // What keys can reach now, in Tab's order (see above); empty when nothing can.
  std::vector<Selectable*> focus_order(Engine& engine) const;
  // Where an arrow leads from `from` in `direction` (screen, y up); null: nowhere.
  Selectable* neighbour(Engine& engine, Selectable& from, Vec2 direction) const;
  // The active UI object of that name drawn topmost; null if none.
  static GameObject* find_ui_object(Engine& engine, std::string_view name);

  float drag_threshold = 10.0f;  // pixels a finger moves before a drag takes over from a press

 private:
  struct Pointer {
    Ref<GameObject> press;  // takes down, up and click
    Ref<GameObject> drag;   // takes the drags
    Vec2 press_position{0};
    Vec2 last_drag_position{0};  // where the previous drag (or the press) was
    bool dragging = false;
  };

  void press(Engine& engine, int finger, Vec2 position);
  void move(Engine& engine, int finger, Vec2 position);
  void release(Engine& engine, int finger, Vec2 position, bool click);
  PointerEvent event_for(int finger, const Pointer& p, Vec2 position, GameObject* current) const;
  std::vector<Canvas*> root_canvases(Engine& engine) const;  // bottom to top

  void keys(Engine& engine);
  bool fires(const Input& in, Key key, double now);  // down now, or repeating
  void move_focus_to(GameObject* object);            // selects it and scrolls it into view
  void show_focus(Engine& engine);
  void follow_screens(Engine& engine);
  void step_focus(Engine& engine, Vec2 direction);
  void tab(Engine& engine, bool backwards);
  void activate(GameObject* object);
  void back(Engine& engine);

  std::map<int, Pointer> pointers_;  // by finger id, while the finger is down
  Ref<GameObject> selected_;
  Ref<GameObject> hovered_;
  Ref<GameObject> key_held_;
  bool focus_visible_ = false;
  bool back_ended_edit_ = false;     // this frame's
  bool back_handled_ = false;        // this frame's back reached a BackHandler
  std::map<Key, double> repeat_at_;  // held keys: when each repeats next
};

}  // namespace kick
