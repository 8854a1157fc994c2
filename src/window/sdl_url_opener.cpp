/*
 * Passes the address to SDL and turns its result into true or false, logging SDL's reason for a
 * failure.
 */
#include "window/sdl_url_opener.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace kick::window {

bool SdlUrlOpener::open_checked(const std::string& address) {
  if (SDL_OpenURL(address.c_str()) == 0) return true;
  logf("cannot open {}: {}", address, SDL_GetError());
  return false;
}

}  // namespace kick::window
