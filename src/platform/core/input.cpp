/*
 * Turns input events into per-frame state. begin_frame must run before a frame's events are fed:
 * it wipes edges, typed text and scroll, while held keys, axes and the composition carry over. A
 * press and lift within one frame are spread over two, through release_next_frame_ and
 * end_next_frame_, so readers see both.
 */
#include "platform/core/input.h"

#include <algorithm>

#include "platform/core/utf8.h"

namespace kick {
namespace {
constexpr double kTapWindow = 0.3;  // seconds between taps that count as one series
constexpr float kTapSlop = 40.0f;   // pixels a repeated tap may land away
}  // namespace

void Input::begin_frame(double now) {
  now_ = now;
  events_ = 0;
  text_.clear();
  erased_ = 0;
  scroll_ = Vec2(0);
  down_.fill(false);
  up_.fill(false);
  for (size_t i = 0; i < release_next_frame_.size(); ++i)
    if (release_next_frame_[i]) {
      release_next_frame_[i] = false;
      held_[i] = false;
      up_[i] = true;
    }
  // Finished touches go before the deferred ends are applied; in the other order those would be
  // erased without showing as Ended.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches_) t.phase = TouchPhase::Stationary;
  // A touch cancelled after its quick lift was erased above, so find may give null.
  for (int id : end_next_frame_)
    if (Touch* t = find(id)) {
      t->phase = TouchPhase::Ended;
      last_taps_[id] = {now_, t->position, t->tap_count};
    }
  end_next_frame_.clear();
}

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::press(Key k) {
  int i = static_cast<int>(k);
  // Repeats while held give no new down edge.
  if (!held_[i]) down_[i] = true;
  held_[i] = true;
  ++events_;
}

void Input::release(Key k) {
  int i = static_cast<int>(k);
  ++events_;
  // A key pressed and let go between two frames still counts: it is held for the frame
  // it went down in and comes up at the next one, as a tap's touch does.
  if (down_[i]) {
    release_next_frame_[i] = true;
    return;
  }
  if (held_[i]) up_[i] = true;
  held_[i] = false;
}

void Input::set_axis(std::string name, float value) {
  axes_[std::move(name)] = std::clamp(value, -1.0f, 1.0f);
}

Touch* Input::find(int finger_id) {
  for (auto& t : touches_)
    if (t.finger_id == finger_id) return &t;
  return nullptr;
}

void Input::touch_down(int finger_id, Vec2 position) {
  ++events_;
  if (find(finger_id)) touch_up(finger_id, position);  // a lost lift: end the old one first
  int taps = 1;
  auto it = last_taps_.find(finger_id);
  // The gap runs from the last lift to this press: a lift at 1.0 s with count 1, then a press at
  // 1.2 s and 30 pixels away, gives 2; at 1.4 s it gives 1.
  if (it != last_taps_.end() && now_ - it->second.time <= kTapWindow &&
      glm::length(position - it->second.position) <= kTapSlop)
    taps = it->second.count + 1;
  touches_.push_back({finger_id, TouchPhase::Began, position, taps});
}

void Input::touch_move(int finger_id, Vec2 position) {
  Touch* t = find(finger_id);
  if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
  ++events_;
  t->position = position;
  // Began outlasts a move in the same frame, since touch_up relies on it to defer the end.
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::touch_up(int finger_id, Vec2 position) {
  Touch* t = find(finger_id);
  if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
  ++events_;
  t->position = position;
  if (t->phase == TouchPhase::Began) {
    // Keep the begin visible this frame; the end shows next frame.
    end_next_frame_.push_back(finger_id);
    return;
  }
  t->phase = TouchPhase::Ended;
  last_taps_[finger_id] = {now_, position, t->tap_count};
}

void Input::touch_cancel(int finger_id) {
  Touch* t = find(finger_id);
  if (!t) return;
  ++events_;
  t->phase = TouchPhase::Canceled;
}

void Input::type_text(std::string_view text) {
  text_ += text;
  composition_ = {};
  ++events_;
}

void Input::erase_text(int characters) {
  if (characters <= 0) return;
  // With "abc" typed and 5 to erase, the loop empties text_ and leaves 2, which go to erased_.
  for (; characters > 0 && !text_.empty(); --characters)
    text_.erase(utf8::previous(text_, text_.size()));
  erased_ += characters;
  ++events_;
}

void Input::set_composition(Composition composition) {
  // An unchanged composition adds no event, so repeating it costs no GUI pass.
  if (composition == composition_) return;
  composition_ = std::move(composition);
  ++events_;
}

void Input::start_text_entry(const Rect& area) {
  text_entry_ = true;
  // Runs even when entry is already on, so a new area gets through.
  if (text_entry_hook_) text_entry_hook_(true, area);
}

void Input::stop_text_entry() {
  composition_ = {};
  if (!text_entry_) return;
  text_entry_ = false;
  if (text_entry_hook_) text_entry_hook_(false, Rect{});
}

void Input::clear() {
  // Going through release keeps the edges: a key pressed this frame stays held until the next
  // begin_frame.
  for (int i = 0; i < static_cast<int>(Key::Count); ++i)
    if (held_[i]) release(static_cast<Key>(i));
  for (auto& t : touches_)
    if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
  for (auto& [name, value] : axes_) value = 0;
  composition_ = {};
  pointer_.reset();
}

}  // namespace kick
