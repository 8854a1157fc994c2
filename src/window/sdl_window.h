#pragma once
// The game's desktop window and its GL context. Asks for OpenGL 3.3 core first and
// OpenGL ES 3.0 second, the two targets the renderer's shaders are written for.

#include <memory>
#include <optional>
#include <string>

struct SDL_Window;

namespace kick::window {

// Where a window stands on the desktop, in screen coordinates (the client area).
struct WindowPlace {
  int x = 0, y = 0;
  int width = 0, height = 0;
};

struct WindowOptions {
  int width = 1280;  // window size in screen coordinates, when not full screen
  int height = 720;
  // Where the last window stood: used as it is when it still lies within a display's
  // usable area, else the window is fitted and centred as without it.
  std::optional<WindowPlace> place;
  bool fullscreen = false;  // full screen at the desktop's resolution
  bool vsync = true;        // false: swaps never wait for the display
  const char* title = "Kickabout";
  // A PNG the desktop shows for the window (its title bar, the task switcher); empty: none.
  std::string icon_file;
};

class SdlWindow {
 public:
  // What the user reads when no display can be reached.
  static constexpr const char* kNoDisplayMessage =
      "kickabout: no display found (DISPLAY/WAYLAND_DISPLAY unset or unreachable). Run `kickabout "
      "sim` for headless matches, or start an X server (e.g. Xvfb).";

  // Starts SDL's video and controller subsystems, opens the window and makes its context
  // current. Null with *error set to a message for the user when there is no display or
  // no suitable GL.
  static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string* error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* handle() const { return window_; }
  // Shows the frame. `wait` also waits until the GL has drawn it: a loop that never sleeps
  // would otherwise run frames ahead of a software GL, which queues them all in memory.
  void swap(bool wait = false);
  // Size of the drawable area in pixels (what GL draws into).
  void drawable_size(int* width, int* height) const;
  bool fullscreen() const;
  void set_fullscreen(bool fullscreen);
  void toggle_fullscreen() { set_fullscreen(!fullscreen()); }
  // The window's place out of full screen (where it returns to from full screen).
  WindowPlace windowed_place() const;

  bool is_gles() const { return gles_; }
  bool vsync() const { return vsync_; }
  // The context's version and renderer, for the log.
  const std::string& description() const { return description_; }

 private:
  SdlWindow() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool gles_ = false;        // the context is OpenGL ES 3.0, not desktop 3.3 core
  bool vsync_ = false;       // swaps wait for the display's refresh
  WindowPlace windowed_;     // the place to return to from full screen
  std::string description_;  // e.g. "OpenGL 4.5 (Core Profile) Mesa 22.3.6 on llvmpipe"
};

}  // namespace kick::window
