#pragma once
// The root of a UI tree. Its rectangle covers the whole screen in canvas units:
// the reference resolution scaled to the screen, matching width and height by a
// blend (0 = width, 1 = height, 0.5 = both equally, in log space), so a 16:9
// layout keeps its proportions on any window and scales sensibly off 16:9.
//
// The canvas places its object so that world x and y under it are screen pixels
// from the bottom left (z = 0 on the canvas plane): a UI object's transform
// position is its pivot on screen. A canvas under another canvas is only a
// rectangle of the outer one.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

#include <vector>

namespace kick {

class Engine;

class Canvas : public Behaviour {
 public:
  // Lays out every rectangle now, e.g. after code moved or resized some.
  static void force_update_canvases(Engine& engine);

  float scale_factor() const;  // screen pixels per canvas unit
  Vec2 size() const;           // canvas units
  // Canvas units from the bottom left ↔ screen pixels from the bottom left.
  Vec2 canvas_to_screen(Vec2 canvas_point) const { return canvas_point * scale_factor(); }
  Vec2 screen_to_canvas(Vec2 screen_point) const { return screen_point / scale_factor(); }
  // The canvas rectangle around its centre, in its own units (what children anchor to).
  Rect local_rect() const;
  // True unless another canvas is above this one.
  bool is_root() const;
  // Puts the object's transform over the screen (done by every layout query).
  void place() const;

  void awake() override;
  void on_destroy() override;
  // The canvases of an engine, in creation order (kept by the canvases themselves so
  // a layout pass never scans every object).
  static std::vector<Canvas*> all(const Engine& engine);

  Vec2 reference_resolution{1280, 720};  // the size layouts are designed at
  float match_width_or_height = 0.5f;    // 0 follows the width, 1 the height
  int sort_order = 0;                    // higher canvases are drawn and hit later (on top)
};

}  // namespace kick
