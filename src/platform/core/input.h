#pragma once
// Input state of one frame: touches, keys, the platform's named axes, the back key,
// typed text, and the mouse's position while no button is down (for hovering). Sources
// (the window's device events, or a script in tests and the simulator) feed it at the
// start of each frame.
//
// Text entry: while a text field edits, it asks for the device's text entry (an input
// method, an on-screen keyboard) through the hook the window installs; the composition
// an input method is building stays here until it is committed as typed text or dropped.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace kick {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int finger_id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0};  // screen pixels, origin at the bottom left
  int tap_count = 1;
};

// The Pad keys are a game controller's: its A and B buttons, and its D-pad or left stick
// pushed in a direction (for moving a focus; the stick's travel is in the axes).
enum class Key {
  Space,
  LeftControl,
  Escape,
  Left,
  Right,
  Up,
  Down,
  W,
  A,
  S,
  D,
  F11,
  Enter,
  Backspace,
  Tab,
  Shift,
  Home,
  End,
  Delete,
  PadA,
  PadB,
  PadLeft,
  PadRight,
  PadUp,
  PadDown,
  Count
};

// What an input method shows while it composes: UTF-8, the cursor and the selected run
// in characters from its start.
struct Composition {
  std::string text;
  int cursor = 0;
  int selection = 0;
  bool operator==(const Composition&) const = default;
};

// What the player is using: what a screen teaches, and how, follows it.
enum class Device { Touch, Keyboard, Gamepad };

class Input {
 public:
  // Starts a frame: ended touches go, the rest become stationary, key edges clear.
  void begin_frame(double now);

  const std::vector<Touch>& touches() const { return touches_; }
  int touch_count() const { return static_cast<int>(touches_.size()); }
  const Touch* touch(int index) const { return index < touch_count() ? &touches_[index] : nullptr; }
  bool key(Key k) const { return held_[static_cast<int>(k)]; }
  bool key_down(Key k) const { return down_[static_cast<int>(k)]; }
  bool key_up(Key k) const { return up_[static_cast<int>(k)]; }
  bool back_pressed() const { return key_down(Key::Escape); }
  // The platform's own named axis ("Horizontal", "Vertical"); 0 when unknown.
  float axis(std::string_view name) const;
  // Input events seen this frame (each adds one GUI pass).
  int event_count() const { return events_; }
  const std::string& text_typed() const { return text_; }
  // Characters to take back before the caret before this frame's typed text goes in.
  int text_erased() const { return erased_; }
  const Composition& composition() const { return composition_; }
  // Where the mouse is while it hovers (no button down); none for touches or outside.
  const std::optional<Vec2>& pointer_position() const { return pointer_; }
  // The device of the newest press (a finger or the mouse counts as touch).
  Device device() const { return device_; }
  void set_device(Device device) { device_ = device; }
  // How far the mouse wheel turned this frame, in notches; +y away from the user.
  Vec2 scroll() const { return scroll_; }

  // The device's text entry. The hook gets true with the field's screen rectangle (pixels
  // from the bottom left) when a field starts editing, false when it stops.
  using TextEntryHook = std::function<void(bool on, const Rect& area)>;
  void set_text_entry_hook(TextEntryHook hook) { text_entry_hook_ = std::move(hook); }
  void start_text_entry(const Rect& area);
  void stop_text_entry();  // also drops a composition in progress
  bool text_entry_active() const { return text_entry_; }

  // Feeding, from a source.
  void press(Key k);
  void release(Key k);
  void set_axis(std::string name, float value);
  void touch_down(int finger_id, Vec2 position);
  void touch_move(int finger_id, Vec2 position);
  void touch_up(int finger_id, Vec2 position);
  void touch_cancel(int finger_id);
  void type_text(std::string_view text);  // committed text; ends the composition
  // Takes back committed characters, as a phone's keyboard does when it corrects a word:
  // this frame's typed text first, from its end, then characters before the caret, so
  // that any run of erasing and typing within one frame comes out as it went in.
  void erase_text(int characters);
  void set_composition(Composition composition);
  void set_pointer_position(std::optional<Vec2> position) { pointer_ = position; }
  void add_scroll(Vec2 notches) { scroll_ += notches; }
  void clear();  // lifts everything (focus loss)

 private:
  Touch* find(int finger_id);

  std::vector<Touch> touches_;
  std::vector<int> end_next_frame_;  // touches that began and ended in one frame
  std::array<bool, static_cast<int>(Key::Count)> held_{};
  std::array<bool, static_cast<int>(Key::Count)> down_{};
  std::array<bool, static_cast<int>(Key::Count)> up_{};
  std::array<bool, static_cast<int>(Key::Count)> release_next_frame_{};  // went down and up in one
  std::map<std::string, float, std::less<>> axes_;
  struct LastTap {
    double time = -1;
    Vec2 position{0};
    int count = 0;
  };
  std::map<int, LastTap> last_taps_;  // per finger, for tap counts
  double now_ = 0;
  int events_ = 0;
  std::string text_;
  int erased_ = 0;                 // before the caret, ahead of text_
  Composition composition_;        // kept across frames until committed or dropped
  std::optional<Vec2> pointer_;    // the hovering mouse
  Vec2 scroll_{0};                 // this frame's wheel
  Device device_ = Device::Touch;  // the newest press's
  TextEntryHook text_entry_hook_;  // the window's; none headless
  bool text_entry_ = false;
};

class Engine;

// Feeds the input state at the start of every frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void poll(Input& input, Engine& engine) = 0;
};

}  // namespace kick
