#include "window/sdl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/net/picture_decoder.h"
#include "platform/render/render_data.h"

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

// A window asked for at a size the display cannot hold would open partly off screen, the
// score and the controls with it: it shrinks, keeping its shape, into the display's usable
// area (without the panels and docks) and is centred there.
constexpr int kFrameAllowance = 16;  // pixels of a window manager's border, across
constexpr int kTitleAllowance = 40;  // and of its title bar, down

// SDL's offscreen driver (tests, benchmarks) draws into surfaces of any size: its made-up
// display is nothing to fit.
bool has_real_display() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::string_view(driver) != "offscreen" && std::string_view(driver) != "dummy";
}

SDL_Rect fit_to_display(int width, int height) {
  SDL_Rect usable{0, 0, 0, 0};
  SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
  if (!has_real_display() || SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 ||
      usable.h <= 0)
    return place;
  // Room for the window's frame and title bar, which the size does not count.
  const int room_w = std::max(1, usable.w - kFrameAllowance),
            room_h = std::max(1, usable.h - kTitleAllowance);
  const double scale =
      std::min({1.0, static_cast<double>(room_w) / width, static_cast<double>(room_h) / height});
  place.w = std::max(1, static_cast<int>(width * scale));
  place.h = std::max(1, static_cast<int>(height * scale));
  place.x = usable.x + (usable.w - place.w) / 2;
  place.y = usable.y + std::max(0, (usable.h - place.h) / 2);
  return place;
}

// The last window's place, if it still lies wholly within one display's usable area (a
// display may have gone, or shrunk, since).
bool still_on_a_display(const WindowPlace& p) {
  if (p.width <= 0 || p.height <= 0) return false;
  const SDL_Rect wanted{p.x, p.y, p.width, p.height};
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_Rect usable{0, 0, 0, 0}, in{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(i, &usable) != 0) continue;
    if (SDL_IntersectRect(&wanted, &usable, &in) && in.w == wanted.w && in.h == wanted.h)
      return true;
  }
  return false;
}

SDL_Rect place_for(const WindowOptions& options) {
  if (options.place && still_on_a_display(*options.place))
    return {options.place->x, options.place->y, options.place->width, options.place->height};
  if (options.place) return fit_to_display(options.place->width, options.place->height);
  return fit_to_display(options.width, options.height);
}

SDL_Window* create_window(const WindowOptions& options) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const SDL_Rect place = place_for(options);
  return SDL_CreateWindow(options.title, place.x, place.y, place.w, place.h, flags);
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

// Without its icon the window is still the game's: a picture that does not load is one
// line in the log. It is read by the decoder of downloaded pictures, under its limits.
void set_icon(SDL_Window* window, const std::string& file) {
  constexpr size_t kMaxIconBytes = 1 << 20;
  constexpr int kMaxIconSide = 1024;
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes(kMaxIconBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  std::string why = in.bad() || bytes.empty() ? "cannot be read"
                    : bytes.size() > kMaxIconBytes ? "larger than 1 MB"
                                                   : "";
  std::shared_ptr<Texture> picture;
  if (why.empty()) picture = decode_picture(bytes, kMaxIconSide, &why);
  if (!picture) {
    logf("window: no icon from {}: {}", file, why);
    return;
  }
  // The texture's rows run bottom to top; a surface's top to bottom.
  const int w = picture->width, h = picture->height;
  std::vector<uint8_t> rows(picture->rgba.size());
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(rows.data() + static_cast<size_t>(y) * row,
                picture->rgba.data() + static_cast<size_t>(h - 1 - y) * row, row);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rows.data(), w, h, 32,
                                                         static_cast<int>(row), SDL_PIXELFORMAT_RGBA32);
  if (!icon) {
    logf("window: no icon from {}: {}", file, SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
  logf("window: icon from {}", file);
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

  if (!options.icon_file.empty()) set_icon(w->window_, options.icon_file);

  // Full screen from the start: the window returns to the place it would have had.
  const SDL_Rect place = place_for(options);
  w->windowed_ = {place.x, place.y, place.w, place.h};
  w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!w->vsync_) SDL_GL_SetSwapInterval(0);
  // SDL starts text input with the window; the game turns it on while a text field edits.
  SDL_StopTextInput();
  const WindowPlace now = w->windowed_place();
  logf("window: {}, vsync {}, {} x {} at ({}, {})", w->description_, w->vsync_ ? "on" : "off",
       now.width, now.height, now.x, now.y);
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

WindowPlace SdlWindow::windowed_place() const {
  if (fullscreen()) return windowed_;
  WindowPlace p;
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  SDL_GetWindowSize(window_, &p.width, &p.height);
  return p;
}

void SdlWindow::set_fullscreen(bool fullscreen) {
  if (fullscreen == this->fullscreen()) return;
  if (fullscreen) windowed_ = windowed_place();
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    logf("window: cannot change full screen: {}", SDL_GetError());
    return;
  }
  // Without a window manager nobody gives the window its old size back.
  if (!fullscreen && windowed_.width > 0) {
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
}

}  // namespace kick::window
