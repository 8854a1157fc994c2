/*
 * Keeps the text, the caret and the edit state of a one-line entry and pushes them to a label and
 * a placeholder. Selection starts the edit and deselection ends it, which also switches the
 * engine's text entry on and off. Operations that alter the text finish in changed(), which
 * restarts the blink, refreshes the label and then runs the listeners. Caret moves and
 * compositions refresh the label without calling listeners.
 */
#include "platform/ui/input_field.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/utf8.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace kick {

namespace {
void notify(const std::vector<InputField::Listener>& listeners, const std::string& text) {
  auto copy = listeners;  // a listener may change the list
  for (auto& l : copy)
    if (l) l(text);
}
}  // namespace

void InputField::on_select() {
  begin_edit();
}

void InputField::on_deselect() {
  end_edit();
}

void InputField::on_disable() {
  Selectable::on_disable();
  // Hidden or going away (perhaps with the whole scene): the edit is dropped without
  // calling back into code that may be gone too.
  stop_editing();
}

void InputField::begin_edit() {
  if (editing_ || !is_interactable()) return;
  editing_ = true;
  Rect area;
  if (auto* r = game_object().get_component<RectTransform>()) area = r->screen_rect();
  engine().input().start_text_entry(area);
  restart_blink();
  refresh();
}

void InputField::end_edit() {
  if (!editing_) return;
  stop_editing();
  notify(on_end_edit, text_);
}

// The flag drops before refresh(), so the label returns to the bare text and loses its caret. A
// call with no edit running does nothing, so disabling after end_edit() stops nothing twice.
void InputField::stop_editing() {
  if (!editing_) return;
  editing_ = false;
  composition_ = {};
  engine().input().stop_text_entry();
  refresh();
}

void InputField::submit() {
  if (!editing_) return;
  // These listeners run while the field still edits. If one of them ends the edit itself,
  // end_edit() returns early and on_end_edit does not run a second time.
  notify(on_submit, text_);
  end_edit();
}

void InputField::frame_step() {
  if (!editing_) return;
  if (Text* t = text_component.get(); t && t->editing) t->editing->caret_visible = caret_visible();
}

bool InputField::caret_visible() const {
  if (!editing_) return false;
  const double since = engine().time().unscaled_time() - blink_start_;
  // One cycle is 1.06 s, on phase first: 0.6 s after a restart is past 0.53, so the caret is
  // hidden; 1.2 s wraps to 0.14 and it shows.
  return std::fmod(since, 2 * kBlinkSeconds) < kBlinkSeconds;
}

int InputField::length() const {
  return utf8::length(text_);
}

void InputField::set_text(std::string_view text) {
  std::string clean = utf8::printable(text);
  if (character_limit > 0) clean.resize(utf8::offset_of(clean, character_limit));
  text_ = std::move(clean);
  caret_ = text_.size();
  changed();
}

void InputField::insert(std::string_view typed) {
  if (!editing_) return;
  std::string clean = utf8::printable(typed);
  if (character_limit > 0) {
    // A limit of 10 with 8 characters present leaves room for 2, so longer input keeps its first
    // 2. If the limit was lowered below the present length, room is negative and the input is
    // refused, but the text stays uncut.
    const int room = character_limit - length();
    if (room <= 0) return;
    clean.resize(utf8::offset_of(clean, room));
  }
  if (clean.empty()) return;
  text_.insert(caret_, clean);
  caret_ += clean.size();
  changed();
}

void InputField::backspace() {
  if (!editing_ || caret_ == 0) return;
  const size_t from = utf8::previous(text_, caret_);
  // Erases the character's full byte length: with the caret at byte 5 after a two-byte character,
  // from is 3 and two bytes go.
  text_.erase(from, caret_ - from);
  caret_ = from;
  changed();
}

void InputField::delete_forward() {
  if (!editing_ || caret_ >= text_.size()) return;
  text_.erase(caret_, utf8::next(text_, caret_) - caret_);
  changed();
}

void InputField::move_caret(int characters) {
  if (!editing_) return;
  // Steps past either end are dropped, so caret_home() and caret_end() can pass the whole length
  // from wherever the caret stands.
  for (; characters < 0 && caret_ > 0; ++characters) caret_ = utf8::previous(text_, caret_);
  for (; characters > 0 && caret_ < text_.size(); --characters) caret_ = utf8::next(text_, caret_);
  restart_blink();
  refresh();
}

void InputField::caret_home() {
  move_caret(-length());
}

void InputField::caret_end() {
  move_caret(length());
}

void InputField::set_composition(const Composition& composition) {
  if (!editing_ || composition == composition_) return;
  composition_ = composition;
  restart_blink();
  refresh();
}

void InputField::restart_blink() {
  blink_start_ = engine().time().unscaled_time();
}

void InputField::changed() {
  restart_blink();
  refresh();
  notify(on_value_changed, text_);
}

void InputField::refresh() {
  const std::string& shown_composition = editing_ ? composition_.text : std::string();
  if (Text* t = text_component.get()) {
    t->wrap = false;
    t->overflow = TextOverflow::Scroll;
    t->text = text_;
    t->text.insert(caret_, shown_composition);
    if (editing_) {
      TextCaret c;
      // These offsets are bytes in the shown text, composition included. With the caret at byte 4
      // and a composition of two three-byte characters whose cursor is 1, the range is 4 to 10 and
      // the shown caret is at 7.
      c.composition_begin = caret_;
      c.composition_end = caret_ + shown_composition.size();
      c.caret = caret_ + utf8::offset_of(shown_composition, composition_.cursor);
      c.caret_visible = caret_visible();
      t->editing = c;
    } else {
      t->editing.reset();
    }
  }
  if (Graphic* p = placeholder.get()) p->set_enabled(text_.empty() && shown_composition.empty());
}

}  // namespace kick
