#pragma once
// A one-line text entry. It takes typed text and backspace while it has the focus,
// which it gets by being the event system's selected object; Enter or selecting
// something else ends the edit.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/selectable.h"

namespace kick {

class Graphic;
class Text;

class InputField : public Selectable {
 public:
  using Listener = std::function<void(const std::string&)>;

  void on_select() override;
  void on_deselect() override;

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit) and updates the label.
  void set_text(std::string text);
  // Typed input; ignored unless focused. Control characters are dropped.
  void append(std::string_view typed);
  void backspace();  // removes the last character
  bool focused() const { return focused_; }
  int length() const;  // in characters, not bytes

  int character_limit = 0;                 // 0: no limit
  Ref<Text> text_component;                // the label that shows the text
  Ref<Graphic> placeholder;                // shown (enabled) only while the text is empty
  std::vector<Listener> on_value_changed;  // after every change of the text
  std::vector<Listener> on_end_edit;       // when the focus leaves

 private:
  void changed();

  std::string text_;      // UTF-8
  bool focused_ = false;  // receives typing
};

}  // namespace kick
