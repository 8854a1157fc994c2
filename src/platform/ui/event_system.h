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
// click. Handlers only run on active, enabled components.
//
// The selected object is the selectable (button, input field) that took the last
// press; a press on anything else clears it. A selected input field has the focus
// and receives the frame's typed text, backspace and Enter (which ends the edit).

#include <map>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_events.h"

namespace kick {

class EventSystem : public EngineSystem {
 public:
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
  void type(Engine& engine);
  PointerEvent event_for(int finger, const Pointer& p, Vec2 position, GameObject* current) const;

  std::map<int, Pointer> pointers_;  // by finger id, while the finger is down
  Ref<GameObject> selected_;
};

}  // namespace kick
