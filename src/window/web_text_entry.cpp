#include "window/web_text_entry.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

#include <cstring>
#include <string_view>

#include "platform/core/utf8.h"
#endif

namespace kick::window {

#ifdef __EMSCRIPTEN__
void web_text_entry(bool on) {
  EM_ASM(
      {
        if (Module.kickaboutTextEntry) Module.kickaboutTextEntry($0 != 0);
      },
      on);
}

uint32_t web_erase_event_type() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type == static_cast<uint32_t>(-1) ? 0 : type;
}
#else
void web_text_entry(bool) {}
uint32_t web_erase_event_type() {
  return 0;
}
#endif

}  // namespace kick::window

#ifdef __EMSCRIPTEN__
// An edit of the page's input: `erase` characters taken back, then `utf8` typed. SDL's
// own text events carry the text (short pieces ending on whole characters), in order
// behind the erase, for the next frame's input.
extern "C" EMSCRIPTEN_KEEPALIVE void kickabout_web_edit(int erase, const char* utf8) {
  if (erase > 0) {
    if (const uint32_t type = kick::window::web_erase_event_type()) {
      SDL_Event e{};
      e.type = type;
      e.user.code = erase;
      SDL_PushEvent(&e);
    }
  }
  const std::string_view text(utf8);
  constexpr size_t kPiece = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
  for (size_t at = 0; at < text.size();) {
    size_t end = at;
    while (end < text.size() && kick::utf8::next(text, end) - at <= kPiece)
      end = kick::utf8::next(text, end);
    if (end == at) break;  // not UTF-8: the rest is dropped
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, text.data() + at, end - at);
    e.text.text[end - at] = '\0';
    SDL_PushEvent(&e);
    at = end;
  }
}

// A key the on-screen keyboard gave without naming it (0: Backspace, 1: Enter).
extern "C" EMSCRIPTEN_KEEPALIVE void kickabout_web_key(int which) {
  const SDL_Scancode code = which == 0 ? SDL_SCANCODE_BACKSPACE : SDL_SCANCODE_RETURN;
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
  }
}
#endif
