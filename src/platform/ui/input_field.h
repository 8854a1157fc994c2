#pragma once
// A one-line text entry. It edits while it is the event system's selected object: a
// press on it or a move of the focus onto it starts the edit and switches the device's
// text entry on (an on-screen keyboard, where there is one); Enter submits and ends the
// edit, Escape or selecting something else ends it. While it edits it takes the frame's
// typed text at the caret, shows the input method's composition there (underlined by the
// renderer), and takes Backspace and Delete (one whole character each), Left, Right,
// Home and End. Text is UTF-8; malformed bytes and control characters never get in. A
// character is what a reader counts as one (a grapheme cluster: a letter with its combining
// accents, a flag, a family emoji): the limit counts those, the editing keys take and step
// over them whole, and nothing cuts one in two.
//
// The label shows one line: the text with the composition at the caret, scrolled so the
// caret stays in view and clipped to its box.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/ui/selectable.h"

namespace kick {

class Graphic;
class Text;

class InputField : public Selectable {
 public:
  using Listener = std::function<void(const std::string&)>;
  static constexpr double kBlinkSeconds = 0.53;  // the caret's on and off phases

  void on_select() override;
  void on_deselect() override;
  void on_disable() override;
  void frame_step() override;

  const std::string& text() const { return text_; }
  // Replaces the text (cleaned, cut to the limit) and puts the caret at its end.
  void set_text(std::string_view text);
  int length() const;                        // in whole characters, not bytes
  bool focused() const { return editing_; }  // editing: takes typing

  void begin_edit();  // only when interactable
  void end_edit();    // runs on_end_edit
  void submit();      // runs on_submit, then ends the edit

  // Editing; ignored unless focused. The caret is a byte offset at a character's start.
  void insert(std::string_view typed);
  void backspace();                 // the character before the caret
  void delete_forward();            // the character after it
  void move_caret(int characters);  // negative: to the left
  void caret_home();
  void caret_end();
  size_t caret() const { return caret_; }
  bool caret_visible() const;  // editing and in the blink's on phase
  // The input method's text in progress, shown at the caret (not part of text()).
  void set_composition(const Composition& composition);

  int character_limit = 0;                 // whole characters; 0: no limit
  size_t byte_limit = 0;                   // bytes of UTF-8; 0: no limit
  Ref<Text> text_component;                // the label that shows the text
  Ref<Graphic> placeholder;                // shown (enabled) only while nothing shows
  std::vector<Listener> on_value_changed;  // after every change of the text
  std::vector<Listener> on_submit;         // Enter, before the edit ends
  std::vector<Listener> on_end_edit;       // when the edit ends, however

 private:
  void stop_editing();                               // end_edit without the listeners
  std::string limited(std::string_view text) const;  // cut to whole characters within the limits
  void changed();                                    // the text changed
  void refresh();  // the label, the placeholder and the caret's state
  void restart_blink();

  std::string text_;  // UTF-8, well formed, no control characters
  size_t caret_ = 0;  // byte offset in text_
  Composition composition_;
  bool editing_ = false;
  double blink_start_ = 0;  // unscaled time the caret last showed anew
};

}  // namespace kick
