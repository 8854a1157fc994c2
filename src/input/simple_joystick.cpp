#include "input/simple_joystick.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

kick::RectTransform* rect_of(const kick::Ref<kick::Image>& image) {
  kick::Image* i = image.get();
  return i ? i->game_object().get_component<kick::RectTransform>() : nullptr;
}

// Puts the rectangle's pivot where the screen point falls on the rectangle's own plane.
void move_under(kick::RectTransform& rect, kick::Vec2 screen_point) {
  kick::Vec2 local;
  if (!kick::RectTransform::screen_point_to_local_point_in_rectangle(rect, screen_point, local))
    return;
  const kick::Transform& t = rect.transform();
  kick::Vec3 in_parent = t.local_rotation() * (t.local_scale() * kick::Vec3{local.x, local.y, 0});
  rect.set_anchored_position(rect.anchored_position() + kick::Vec2{in_parent.x, in_parent.y});
}

}  // namespace

void SimpleJoystick::awake() {
  // The ball reads the axes through the registry, which also needs the keyboard's.
  VirtualInput::Bind(engine());
  kick::RectTransform* stick = rect_of(Stick);
  kick::RectTransform* base = rect_of(JoystickBase);
  if (stick) {
    _initialStickPosition = stick->anchored_position();
    _intermediateStickPosition = _initialStickPosition;
    stick->set_anchored_position(_initialStickPosition);
  }
  if (base) {
    _initialBasePosition = base->anchored_position();
    base->set_anchored_position(_initialBasePosition);
  }
  _oneOverMovementRange = 1.0f / MovementRange;
  if (HideOnRelease) Hide(true);
}

void SimpleJoystick::on_enable() {
  if (!HorizintalAxis)
    HorizintalAxis = std::make_unique<VirtualAxis>(VirtualAxis{HorizontalAxisName});
  if (!VerticalAxis) VerticalAxis = std::make_unique<VirtualAxis>(VirtualAxis{VerticalAxisName});
  VirtualInput::RegisterVirtualAxis(HorizintalAxis.get());
  VirtualInput::RegisterVirtualAxis(VerticalAxis.get());
}

void SimpleJoystick::on_disable() {
  // A hidden stick hears no more of its finger (pause, focus loss): let it go as if the
  // finger had lifted, or it would steer by itself when it comes back.
  Release();
  VirtualInput::UnregisterVirtualAxis(HorizintalAxis.get());
  VirtualInput::UnregisterVirtualAxis(VerticalAxis.get());
}

void SimpleJoystick::Hide(bool hide) {
  if (JoystickBase) JoystickBase->game_object().set_active(!hide);
  if (Stick) Stick->game_object().set_active(!hide);
}

void SimpleJoystick::on_pointer_down(kick::PointerEvent& event) {
  if (SnapsToFinger) {
    if (event.camera) CurrentEventCamera = event.camera;
    // The base first: the stick may sit inside it and move with it.
    if (kick::RectTransform* base = rect_of(JoystickBase)) move_under(*base, event.position);
    if (kick::RectTransform* stick = rect_of(Stick)) {
      move_under(*stick, event.position);
      _intermediateStickPosition = stick->anchored_position();
    }
  } else {
    on_drag(event);
  }
  if (HideOnRelease) Hide(false);
}

void SimpleJoystick::on_drag(kick::PointerEvent& event) {
  for (const auto& listener : on_dragged) listener();

  if (event.camera) CurrentEventCamera = event.camera;
  kick::RectTransform* stick = rect_of(Stick);
  if (!stick) return;
  move_under(*stick, event.position);

  kick::Vec2 p = stick->anchored_position();
  if (!(JoystickMoveAxis & Horizontal)) p.x = _intermediateStickPosition.x;
  if (!(JoystickMoveAxis & Vertical)) p.y = _intermediateStickPosition.y;
  stick->set_anchored_position(p);

  kick::Vec2 d = p - _intermediateStickPosition;
  float m = glm::length(d);
  if (m > MovementRange) {
    kick::Vec2 n = d / m;
    if (MoveBase && SnapsToFinger) {
      // The base is pulled along so the stick stays at the edge of its range.
      kick::Vec2 along = n * (m - MovementRange);
      if (kick::RectTransform* base = rect_of(JoystickBase))
        base->set_anchored_position(base->anchored_position() + along);
      _intermediateStickPosition += along;
    } else {
      stick->set_anchored_position(_intermediateStickPosition + n * MovementRange);
    }
  }

  kick::Vec2 f = stick->anchored_position() - _intermediateStickPosition;
  if (HorizintalAxis) HorizintalAxis->Value = std::clamp(f.x * _oneOverMovementRange, -1.0f, 1.0f);
  if (VerticalAxis) VerticalAxis->Value = std::clamp(f.y * _oneOverMovementRange, -1.0f, 1.0f);
}

void SimpleJoystick::on_pointer_up(kick::PointerEvent&) {
  Release();
}

void SimpleJoystick::Release() {
  if (kick::RectTransform* base = rect_of(JoystickBase))
    base->set_anchored_position(_initialBasePosition);
  if (kick::RectTransform* stick = rect_of(Stick))
    stick->set_anchored_position(_initialStickPosition);
  _intermediateStickPosition = _initialStickPosition;
  if (HorizintalAxis) HorizintalAxis->Value = 0;
  if (VerticalAxis) VerticalAxis->Value = 0;
  if (HideOnRelease) Hide(true);
}

}  // namespace game
