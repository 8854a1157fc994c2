#pragma once
// The on-screen stick: follows the finger inside a movement range and publishes
// its offset as the "Horizontal" and "Vertical" virtual axes. Sits on the touch zone's
// object (or a parent of it); the base and the stick are siblings, so their anchored
// positions share one frame. Its creation step binds VirtualInput to this engine's
// input, so the keyboard and pad axes of the same names keep working beside it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/virtual_input.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_events.h"

namespace kick {
class Camera;
class Image;
class RectTransform;
}  // namespace kick

namespace game {

enum ControlMovementDirection : int { Horizontal = 1, Vertical = 2, Both = 3 };

class SimpleJoystick : public kick::Behaviour,
                       public kick::PointerDownHandler,
                       public kick::DragHandler,
                       public kick::PointerUpHandler {
 public:
  void awake() override;
  void on_enable() override;
  void on_disable() override;

  void on_pointer_down(kick::PointerEvent& event) override;
  void on_drag(kick::PointerEvent& event) override;
  void on_pointer_up(kick::PointerEvent& event) override;

  void Hide(bool hide);

  kick::Ref<kick::Camera> CurrentEventCamera;        // camera of the last pointer event
  float MovementRange = 50.0f;                       // how far the stick moves, canvas units
  std::string HorizontalAxisName = "Horizontal";     // published horizontal axis
  std::string VerticalAxisName = "Vertical";         // published vertical axis
  bool HideOnRelease = false;                        // hide stick and base while released
  bool MoveBase = true;                              // the base follows a finger past the range
  bool SnapsToFinger = true;                         // stick and base jump under the finger
  ControlMovementDirection JoystickMoveAxis = Both;  // axes the stick may move along
  kick::Ref<kick::Image> JoystickBase;               // the base picture
  kick::Ref<kick::Image> Stick;                      // the stick picture
  kick::Ref<kick::RectTransform> TouchZone;          // the area receiving the pointer events
  kick::Vec2 _initialStickPosition{0};               // stick's anchored position at creation
  kick::Vec2 _initialBasePosition{0};                // base's anchored position at creation
  kick::Vec2 _intermediateStickPosition{0};          // current rest point of the stick
  float _oneOverMovementRange = 0.02f;               // 1 / MovementRange
  std::unique_ptr<VirtualAxis> HorizintalAxis;       // the published horizontal axis
  std::unique_ptr<VirtualAxis> VerticalAxis;         // the published vertical axis
  std::vector<std::function<void()>> on_dragged;     // told at every drag, before the stick moves

 private:
  void Release();  // stick and base back at rest, axes at 0
};

}  // namespace game
