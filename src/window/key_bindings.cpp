/*
 * Turns key names into SDL scancodes and back, so different spellings of one key end up equal and
 * menu keys are matched by code, not by text.
 */
#include "window/key_bindings.h"

#include <SDL.h>

#include <algorithm>

namespace kick::window {
namespace {

constexpr SDL_Scancode kMenuKeys[] = {
    SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,     SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,
    SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER,  SDL_SCANCODE_TAB,    SDL_SCANCODE_LSHIFT,
    SDL_SCANCODE_RSHIFT, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_DELETE, SDL_SCANCODE_HOME,
    SDL_SCANCODE_END,    SDL_SCANCODE_AC_BACK,
};

}  // namespace

std::string canonical_key_name(std::string_view name) {
  // SDL takes a C string; a name with a NUL in it is no key's.
  if (name.empty() || name.find('\0') != std::string_view::npos) return "";
  // A string_view need not end in a NUL, hence the copy.
  const SDL_Scancode code = SDL_GetScancodeFromName(std::string(name).c_str());
  return code == SDL_SCANCODE_UNKNOWN ? "" : SDL_GetScancodeName(code);
}

bool is_menu_key(std::string_view canonical_name) {
  // An unknown name becomes SDL_SCANCODE_UNKNOWN, which is not in kMenuKeys, so the answer is
  // false.
  const SDL_Scancode code = SDL_GetScancodeFromName(std::string(canonical_name).c_str());
  return std::find(std::begin(kMenuKeys), std::end(kMenuKeys), code) != std::end(kMenuKeys);
}

}  // namespace kick::window
