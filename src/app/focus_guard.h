#pragma once
// Leaving the window pauses a running match through the game's own pause (the player
// resumes from the pause screen) and silences the game until the window is back.

namespace kick {
class Engine;
}

namespace kick::app {

class FocusGuard {
 public:
  void focus_lost(Engine& engine);
  void focus_gained(Engine& engine);
  // After every frame: a volume the game sets while the window is away (a match starting)
  // is kept for the return instead of being heard.
  void after_frame(Engine& engine);

  bool away() const { return away_; }

 private:
  bool away_ = false;
  float volume_ = 1;  // the listener volume to give back
};

}  // namespace kick::app
