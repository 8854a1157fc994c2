#pragma once
// A line told to the player for a while: it fades in, stays for its time, fades out. The
// game says things through here (a goal, half time, a store that cannot save) without
// knowing what shows them; the panel that shows them registers itself as the engine's
// board. With no board registered (a test of one part alone) a line goes nowhere.
//
// How lines follow each other, and what may stand over what, is the board's business.

#include <string>

#include "platform/core/engine.h"

namespace kick {

class MessageBoard {
 public:
  virtual ~MessageBoard() = default;
  virtual void show_line(const std::string& text, float seconds, float fade_seconds) = 0;
  // Takes what is shown off the screen at once.
  virtual void take_down() = 0;
  // A line with words is on the screen now (what shares its place gives way meanwhile).
  virtual bool saying() const = 0;
};

class Messages final : public EngineSystem {
 public:
  static Messages& of(Engine& engine);

  void show(const std::string& text, float seconds, float fade_seconds);
  void dismiss();
  bool saying() const { return board_ && board_->saying(); }

  void set_board(MessageBoard& board) { board_ = &board; }
  // Forgets the board, if it is still the registered one.
  void clear_board(const MessageBoard& board);
  bool has_board() const { return board_ != nullptr; }

 private:
  MessageBoard* board_ = nullptr;
};

}  // namespace kick
