#pragma once
// The web build draws through WebGL2, whose functions Emscripten declares in its OpenGL ES
// 3.0 headers; there is nothing to load at run time, so the desktop's loader is not needed.
// What the window layer asks the loader about the context has one answer there.
#include <GLES3/gl3.h>
// The extensions' names, after the core's types.
#include <GLES2/gl2ext.h>

static inline bool epoxy_is_desktop_gl(void) {
  return false;
}
// WebGL2 is OpenGL ES 3.0.
static inline int epoxy_gl_version(void) {
  return 30;
}
