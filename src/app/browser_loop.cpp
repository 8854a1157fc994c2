#ifdef __EMSCRIPTEN__
#include "app/browser_loop.h"

#include <emscripten.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kick::app {
namespace {

BrowserLoop* running = nullptr;  // the one game of the page

void one_pass(void*) {
  if (!running) return;
  if (running->done()) {
    emscripten_cancel_main_loop();
    const int code = running->finish();
    logf("the game ended ({})", code);
    running = nullptr;
    tell_page_game_ended(code);
    return;
  }
  running->pass();
}

}  // namespace

Engine* browser_game() {
  return running ? running->engine : nullptr;
}

void tell_page_game_ended(int code) {
  EM_ASM(
      {
        if (Module.onGameEnded) Module.onGameEnded($0);
      },
      code);
}

void run_in_browser(BrowserLoop loop) {
  running = new BrowserLoop(std::move(loop));  // lives as long as the page
  // The loop unwinds to the browser without returning here, and the caller's locals are
  // what the passes work on. On its way out that unwinding passes the C++ exception
  // wrappers, each of which hands the stack back to its caller, so the stack pointer ends
  // above those locals and the browser's next call into the game would overwrite them.
  // Once the unwinding is over (the microtask runs before any event or frame can), the
  // stack pointer goes back to here: everything above stays the caller's.
  EM_ASM({
    var sp = stackSave();
    Promise.resolve().then(function() { stackRestore(sp); });
  });
  // 0: at the display's refresh through requestAnimationFrame; the pass itself keeps the
  // game at 60 frames a second.
  emscripten_set_main_loop_arg(one_pass, nullptr, 0, 1);
}

}  // namespace kick::app

// The page tells the game when its tab is hidden or shown: the browser stops the animation
// frames of a hidden tab, so the window events would only arrive on its return.
extern "C" EMSCRIPTEN_KEEPALIVE void kickabout_web_visibility(int visible) {
  if (kick::app::running && kick::app::running->visible) kick::app::running->visible(visible != 0);
}
#endif  // __EMSCRIPTEN__
