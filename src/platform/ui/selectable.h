#pragma once
// A widget the event system can select and move a focus onto: pressing it makes it the
// selected object, pressing anything else takes the selection away; keys and a gamepad
// move the selection between selectables (see event_system.h). Its look follows its
// state: each state but Normal mixes the target graphic's colour toward a tint.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace kick {

class Graphic;
class Selectable;

enum class SelectionState { Normal, Hovered, Focused, Pressed, Disabled };

struct Navigation {
  enum class Mode {
    None,       // never takes the focus from keys or a pad
    Automatic,  // arrows lead to the nearest selectable in their direction
    Explicit,   // arrows lead where the fields below say (empty: nowhere)
  };
  Mode mode = Mode::Automatic;
  Ref<Selectable> up, down, left, right;
};

// Each state's tint: the colour is mixed toward (r, g, b) by a. Hovering darkens it a
// quarter, the focus turns it gold (and the renderer frames it, which shows on a gold
// picture too), a press darkens it by half, a dead one is greyed.
struct StateTints {
  Color hovered{0, 0, 0, 0.25f};
  Color focused{1.0f, 0.82f, 0.15f, 0.8f};
  Color pressed{0, 0, 0, 0.5f};
  Color disabled{0.5f, 0.5f, 0.5f, 0.65f};
};

class Selectable : public Behaviour {
 public:
  // Its own flag, its canvas groups' and its object's activity together.
  bool is_interactable() const;
  // Interactable and open to the focus from keys and a pad.
  bool navigable() const { return navigation.mode != Navigation::Mode::None && is_interactable(); }
  SelectionState state() const;
  // A finger or the mouse holds it down (a key's press is the event system's to tell).
  virtual bool held() const { return false; }

  // The event system's selection moved onto or off this widget.
  virtual void on_select() {}
  virtual void on_deselect() {}

  void after_frame_step() override;  // tints the target for this frame's state
  void on_disable() override;        // and takes the tint off

  bool interactable = true;  // false: pointers still land on it, but it does not react
  Navigation navigation;
  bool default_focus = false;  // where the focus lands first when its screen comes up
  // Reached by keys and a pad only: pointers go through it to what lies below, such as an
  // object in the world it stands for, which takes taps itself.
  bool keys_only = false;
  Ref<Graphic> target_graphic;  // what the tints colour; none: the object's first graphic
  StateTints tints;

 private:
  Graphic* target() const;
  Ref<Graphic> tinted_;  // the graphic last tinted
};

}  // namespace kick
