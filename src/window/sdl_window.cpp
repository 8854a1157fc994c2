#include "window/sdl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstdlib>

#include "platform/core/log.h"

namespace kick::window {
namespace {

struct ContextKind {
  int profile;
  int major, minor;
  const char* name;
};

// In order of preference: the renderer's shaders compile for both. A page has WebGL2 only.
constexpr ContextKind kKinds[] = {
#ifndef __EMSCRIPTEN__
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"},
#endif
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"},
};

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

const char* gl_string(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s ? s : "?";
}

// Attributes for one kind of context, or SDL's defaults with `kind` null.
void set_attributes(const ContextKind* kind) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  if (!kind) return;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind->profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind->major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind->minor);
  if (kind->profile == SDL_GL_CONTEXT_PROFILE_CORE)
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
}

SDL_Window* create_window(const WindowOptions& options) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  return SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                          options.width, options.height, flags);
}

// A context that really is what was asked for: drivers may hand out less.
bool good_enough(const ContextKind& kind) {
  const int version = epoxy_gl_version();
  if (kind.profile == SDL_GL_CONTEXT_PROFILE_ES) return !epoxy_is_desktop_gl() && version >= 30;
  return epoxy_is_desktop_gl() && version >= 33;
}

// What the display offers when neither kind could be had, for the failure message.
std::string what_is_offered(const WindowOptions& options, const std::string& window_error) {
  set_attributes(nullptr);
  SDL_Window* w = create_window(options);
  if (!w)
    return "no OpenGL at all (" + (window_error.empty() ? SDL_GetError() : window_error) + ")";
  std::string found;
  if (SDL_GLContext c = SDL_GL_CreateContext(w)) {
    const std::string version = gl_string(GL_VERSION);
    found = fmt::format("only {}{} on {}", version.rfind("OpenGL", 0) == 0 ? "" : "OpenGL ",
                        version, gl_string(GL_RENDERER));
    SDL_GL_DeleteContext(c);
  } else {
    found = fmt::format("no OpenGL context at all ({})", SDL_GetError());
  }
  SDL_DestroyWindow(w);
  return found;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, std::string* error) {
  // With no display server SDL might take over the console's graphics device; that, or any
  // other driver, only when asked for by name.
#ifdef __EMSCRIPTEN__
  const bool driver_chosen = true;  // the page's canvas is the display
#else
  const bool driver_chosen = env_set("SDL_VIDEODRIVER");
#endif
  if (!driver_chosen && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) {
    *error = kNoDisplayMessage;
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as fingers
  // A composition longer than SDL's short event text arrives whole.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    logf("window: SDL video: {}", SDL_GetError());
    SDL_Quit();
    *error = kNoDisplayMessage;
    return nullptr;
  }
  // When the display cannot be reached SDL falls back to drivers that show nothing.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (!driver_chosen && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
    logf("window: no display, only SDL's {} driver", driver);
    SDL_Quit();
    *error = kNoDisplayMessage;
    return nullptr;
  }
  // The game plays without controllers if their subsystem is missing.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    logf("window: no game controller support: {}", SDL_GetError());

  std::unique_ptr<SdlWindow> w(new SdlWindow());
  std::string window_error;  // why no window at all could be made, if so
  for (const ContextKind& kind : kKinds) {
    set_attributes(&kind);
    SDL_Window* window = create_window(options);
    if (!window) {
      window_error = SDL_GetError();
      logf("window: no window for {}: {}", kind.name, window_error);
      continue;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context && SDL_GL_MakeCurrent(window, context) == 0 && good_enough(kind)) {
      w->window_ = window;
      w->context_ = context;
      w->gles_ = kind.profile == SDL_GL_CONTEXT_PROFILE_ES;
      w->description_ =
          fmt::format("{} ({} on {})", kind.name, gl_string(GL_VERSION), gl_string(GL_RENDERER));
      break;
    }
    logf("window: no {} context: {}", kind.name,
         context ? "the driver offers less" : SDL_GetError());
    if (context) SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
  }
  if (!w->window_) {
    *error = fmt::format(
        "kickabout: the game needs OpenGL 3.3 (core profile) or OpenGL ES 3.0, but this display "
        "offers {}. Install the Mesa drivers (sudo apt install libgl1-mesa-dri) or update the "
        "graphics driver.",
        what_is_offered(options, window_error));
    return nullptr;  // SDL is shut down with `w`
  }

  w->windowed_width_ = options.width;
  w->windowed_height_ = options.height;
  w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!w->vsync_) SDL_GL_SetSwapInterval(0);
  // SDL starts text input with the window; the game turns it on while a text field edits.
  SDL_StopTextInput();
  logf("window: {}, vsync {}", w->description_, w->vsync_ ? "on" : "off");
  return w;
}

SdlWindow::~SdlWindow() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlWindow::swap(bool wait) {
  // Swapping a window's buffers sends the frame to the GL, but an offscreen surface's swap
  // does nothing: without the flush a software GL would pile frames up unseen (tens of MB
  // of queued commands) and draw them only when its queue ran full.
  if (wait)
    glFinish();
  else
    glFlush();
  SDL_GL_SwapWindow(window_);
}

void SdlWindow::drawable_size(int* width, int* height) const {
  SDL_GL_GetDrawableSize(window_, width, height);
}

bool SdlWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::set_fullscreen(bool fullscreen) {
  if (fullscreen == this->fullscreen()) return;
  if (fullscreen) SDL_GetWindowSize(window_, &windowed_width_, &windowed_height_);
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    logf("window: cannot change full screen: {}", SDL_GetError());
    return;
  }
  // Without a window manager nobody gives the window its old size back.
  if (!fullscreen && windowed_width_ > 0)
    SDL_SetWindowSize(window_, windowed_width_, windowed_height_);
}

}  // namespace kick::window
