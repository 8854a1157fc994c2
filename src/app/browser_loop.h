#pragma once
// In a page the browser owns the loop: it calls the game once per display refresh and the
// game must return each time (a page that never yields draws nothing). The web build's
// run_game hands its loop body to this instead of looping itself.

#include <functional>

namespace kick {
class Engine;
}

namespace kick::app {

struct BrowserLoop {
  Engine* engine = nullptr;           // the game's, for the page's questions
  std::function<void()> pass;         // the frames that are due, then one drawing
  std::function<bool()> done;         // the game asks to end
  std::function<int()> finish;        // after the last pass; the exit code
  std::function<void(bool)> visible;  // the page was hidden (false) or shown again
};

// Runs `loop` from the browser's animation frames. Never returns: the page stays up after
// the game ends, with the canvas as the last frame left it.
void run_in_browser(BrowserLoop loop);

// The game the browser runs, for the page's questions (app/web_questions.cpp); null
// before it starts and after it ends.
Engine* browser_game();

// Tells the page that the game ended with `code` (its note, or why it could not start).
void tell_page_game_ended(int code);

}  // namespace kick::app
