#include "platform/ui/input_field.h"

#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

namespace kick {

namespace {
bool continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

int count_chars(std::string_view s) {
  int n = 0;
  for (char c : s)
    if (!continuation(c)) ++n;
  return n;
}

// The first `chars` characters of s, never splitting one.
std::string_view first_chars(std::string_view s, int chars) {
  size_t i = 0;
  for (int n = 0; i < s.size(); ++i) {
    if (!continuation(s[i]) && n++ == chars) break;
  }
  return s.substr(0, i);
}

void notify(const std::vector<InputField::Listener>& listeners, const std::string& text) {
  auto copy = listeners;
  for (auto& l : copy)
    if (l) l(text);
}
}  // namespace

void InputField::on_select() {
  if (is_interactable()) focused_ = true;
}

void InputField::on_deselect() {
  if (!focused_) return;
  focused_ = false;
  notify(on_end_edit, text_);
}

int InputField::length() const {
  return count_chars(text_);
}

void InputField::set_text(std::string text) {
  if (character_limit > 0 && count_chars(text) > character_limit)
    text = std::string(first_chars(text, character_limit));
  text_ = std::move(text);
  changed();
}

void InputField::append(std::string_view typed) {
  if (!focused_) return;
  std::string clean;
  for (char c : typed)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
  if (character_limit > 0) {
    int room = character_limit - length();
    if (room <= 0) return;
    clean = std::string(first_chars(clean, room));
  }
  if (clean.empty()) return;
  text_ += clean;
  changed();
}

void InputField::backspace() {
  if (!focused_ || text_.empty()) return;
  size_t i = text_.size() - 1;
  while (i > 0 && continuation(text_[i])) --i;
  text_.erase(i);
  changed();
}

void InputField::changed() {
  if (Text* t = text_component.get()) t->text = text_;
  if (Graphic* p = placeholder.get()) p->set_enabled(text_.empty());
  notify(on_value_changed, text_);
}

}  // namespace kick
