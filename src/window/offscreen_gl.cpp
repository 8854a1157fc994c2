/*
 * Makes a GL context on a hidden window by trying desktop core first and GLES second, keeping the
 * first window and context pair that works. The object owns both until its destructor, and a
 * failed create reports the reasons from each attempt.
 */
#include "window/offscreen_gl.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

namespace kick::gl {

std::unique_ptr<OffscreenGl> OffscreenGl::create(int width, int height, std::string* error) {
  // A default only: SDL_VIDEODRIVER in the environment wins over a normal hint.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
  gl->width_ = width;
  gl->height_ = height;
  // Collects one reason per failed attempt, joined by "; ", as in "GL 3.3 context: ...; GLES 3.0
  // window: ...".
  std::string why;
  for (int profile : {SDL_GL_CONTEXT_PROFILE_CORE, SDL_GL_CONTEXT_PROFILE_ES}) {
    const bool es = profile == SDL_GL_CONTEXT_PROFILE_ES;
    // Clears what the previous attempt set. The attributes must be in place before
    // SDL_CreateWindow, which picks the pixel format from them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    gl->window_ = SDL_CreateWindow("kickabout", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!gl->window_) {
      why += std::string(why.empty() ? "" : "; ") + (es ? "GLES 3.0 window: " : "GL 3.3 window: ") +
             SDL_GetError();
      continue;
    }
    gl->context_ = SDL_GL_CreateContext(gl->window_);
    if (gl->context_) break;
    why += std::string(why.empty() ? "" : "; ") + (es ? "GLES 3.0 context: " : "GL 3.3 context: ") +
           SDL_GetError();
    // The window was made for this profile's attributes, so the next attempt needs a new one.
    SDL_DestroyWindow(gl->window_);
    gl->window_ = nullptr;
  }
  if (!gl->context_) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (error)
      *error = "no GL context with the \"" + std::string(driver ? driver : "?") +
               "\" video driver: " + why;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The swap interval and glGetString below both act on the current context, so this comes first.
  SDL_GL_MakeCurrent(gl->window_, gl->context_);
  SDL_GL_SetSwapInterval(0);
  gl->description_ = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + ", " +
                     reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return gl;
}

OffscreenGl::~OffscreenGl() {
  // The context goes before the window it was created for.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenGl::swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace kick::gl
