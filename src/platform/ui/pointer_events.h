#pragma once
// Pointer events of the UI and the handler interfaces a component implements to
// receive them. A behaviour opts in by also deriving from the handlers it wants;
// the event system finds them on the object under the pointer or its parents.

#include "platform/core/math.h"

namespace kick {

class Camera;
class GameObject;

struct PointerEvent {
  int finger_id = 0;
  Vec2 position{0};          // screen pixels from the bottom left, now
  Vec2 delta{0};             // movement since this finger's previous drag, or since the press
  Vec2 press_position{0};    // where the finger came down
  Camera* camera = nullptr;  // camera the UI is seen through; null for screen canvases
  GameObject* pressed_object = nullptr;  // object that received the down; valid during the call
  GameObject* current_object = nullptr;  // object under the pointer now; valid during the call
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void on_pointer_down(PointerEvent& event) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void on_pointer_up(PointerEvent& event) = 0;
};

class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void on_drag(PointerEvent& event) = 0;
};

class ClickHandler {
 public:
  virtual ~ClickHandler() = default;
  virtual void on_pointer_click(PointerEvent& event) = 0;
};

// Escape or a gamepad's B: the screen's "back". Only the topmost screen that has a
// handler gets it (see event_system.h).
class BackHandler {
 public:
  virtual ~BackHandler() = default;
  virtual void on_back() = 0;
};

}  // namespace kick
