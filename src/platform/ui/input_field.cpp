/*
 * Keeps one line of text with a byte-offset caret and mirrors both into a label and a placeholder.
 * Edits that change the text go through changed(), which restarts the blink, redraws with
 * refresh() and only then calls the listeners; caret moves and composition changes redraw without
 * calling them. Selection opens and closes the edit, and the editing calls do nothing while it is
 * closed, whereas set_text works at any time.
 */
#include "platform/ui/input_field.h"

#include <cmath>
#include <limits>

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

// The edit is already closed when the listeners run, so one that calls end_edit again returns at
// once and is not called twice.
void InputField::end_edit() {
  if (!editing_) return;
  stop_editing();
  notify(on_end_edit, text_);
}

void InputField::stop_editing() {
  if (!editing_) return;
  editing_ = false;
  composition_ = {};
  engine().input().stop_text_entry();
  refresh();
}

// The submit listeners run with the edit still open. If one of them closes it, the end_edit here
// does nothing, so on_end_edit still runs once.
void InputField::submit() {
  if (!editing_) return;
  notify(on_submit, text_);
  end_edit();
}

void InputField::frame_step() {
  if (!editing_) return;
  if (Text* t = text_component.get(); t && t->editing) t->editing->caret_visible = caret_visible();
}

bool InputField::caret_visible() const {
  if (!editing_) return false;
  // One full cycle is 1.06 s: 0.6 s after a restart the caret is off, and at 1.2 s the remainder
  // is 0.14, so it is on again.
  const double since = engine().time().unscaled_time() - blink_start_;
  return std::fmod(since, 2 * kBlinkSeconds) < kBlinkSeconds;
}

int InputField::length() const {
  return utf8::grapheme_count(text_);
}

std::string InputField::limited(std::string_view text) const {
  return std::string(utf8::first_graphemes(
      text, character_limit > 0 ? character_limit : std::numeric_limits<int>::max(), byte_limit));
}

void InputField::set_text(std::string_view text) {
  text_ = limited(utf8::printable(text));
  caret_ = text_.size();
  changed();
}

void InputField::insert(std::string_view typed) {
  if (!editing_) return;
  const std::string clean = utf8::printable(typed);
  // The most of the typing that fits: an accent typed as a combining mark joins the letter
  // before it, so it may still fit a full field.
  size_t take = clean.size();
  // Each pass tests the whole resulting text, since what follows the caret counts too. With a
  // limit of 5, "abcd" in the field and "xyz" typed, the results are 7, 6 and then 5 characters
  // long, so only "x" goes in.
  for (; take > 0; take = utf8::previous(clean, take)) {
    const std::string after =
        text_.substr(0, caret_) + clean.substr(0, take) + text_.substr(caret_);
    if (limited(after).size() == after.size()) break;
  }
  if (take == 0) return;
  text_.insert(caret_, clean, 0, take);
  caret_ += take;
  changed();
}

void InputField::backspace() {
  if (!editing_ || caret_ == 0) return;
  const size_t from = utf8::previous_grapheme(text_, caret_);
  text_.erase(from, caret_ - from);
  caret_ = from;
  changed();
}

void InputField::delete_forward() {
  if (!editing_ || caret_ >= text_.size()) return;
  text_.erase(caret_, utf8::next_grapheme(text_, caret_) - caret_);
  changed();
}

// The count runs toward zero and stops early at either end of the text, so a count that is too
// large is harmless; caret_home and caret_end rely on that.
void InputField::move_caret(int characters) {
  if (!editing_) return;
  for (; characters < 0 && caret_ > 0; ++characters)
    caret_ = utf8::previous_grapheme(text_, caret_);
  for (; characters > 0 && caret_ < text_.size(); --characters)
    caret_ = utf8::next_grapheme(text_, caret_);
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
  // An unchanged composition must not restart the blink, or repeated calls would hold the caret in
  // its on phase.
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
    // The composition goes into the label's copy only. With the caret at 3 and 2 bytes of
    // composition, the underline spans 3 to 5 while text_ stays as it was.
    t->text.insert(caret_, shown_composition);
    if (editing_) {
      TextCaret c;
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
