#pragma once
// A GL context without a display, for tests and the render benchmark: SDL's offscreen
// video driver (unless SDL_VIDEODRIVER names another) with a hidden window, GL 3.3 core
// or else GLES 3.0, and no vertical sync.

#include <memory>
#include <string>

struct SDL_Window;

namespace kick::gl {

class OffscreenGl {
 public:
  // Null with *error set when no context can be made.
  static std::unique_ptr<OffscreenGl> create(int width, int height, std::string* error);
  ~OffscreenGl();
  OffscreenGl(const OffscreenGl&) = delete;
  OffscreenGl& operator=(const OffscreenGl&) = delete;

  void swap();
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& description() const { return description_; }  // version and renderer

 private:
  OffscreenGl() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  int width_ = 0, height_ = 0;
  std::string description_;
};

}  // namespace kick::gl
