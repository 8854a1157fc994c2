/*
 * Forwards lines to the registered board, which it does not own; the system itself is added to the
 * engine on first request.
 */
#include "platform/ui/messages.h"

namespace kick {

Messages& Messages::of(Engine& engine) {
  if (auto* m = engine.system<Messages>()) return *m;
  return engine.add_system<Messages>();
}

void Messages::show(const std::string& text, float seconds, float fade_seconds) {
  if (board_) board_->show_line(text, seconds, fade_seconds);
}

void Messages::dismiss() {
  if (board_) board_->take_down();
}

// A board that has been replaced cannot unregister its successor.
void Messages::clear_board(const MessageBoard& board) {
  if (board_ == &board) board_ = nullptr;
}

}  // namespace kick
