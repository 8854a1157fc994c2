#pragma once
// The immediate-mode GUI pass: behaviours draw textures and labels in screen
// rectangles (origin at the top left, as the pass measures). The pass runs once
// per GUI event; only the repaint pass records what the renderer draws.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace kick {

struct Font;  // the renderer's
struct Texture;

enum class GuiEventType { Layout, Input, Repaint };

struct GuiStyle {
  std::shared_ptr<Font> font;  // none: the default font
  int font_size = 0;           // 0: the font's default size
  Color text_color;
};

struct GuiCommand {
  enum Kind { Texture, Label } kind;
  Rect rect;  // screen pixels from the top left
  std::shared_ptr<kick::Texture> texture;
  std::string text;
  GuiStyle style;
};

class Gui {
 public:
  GuiEventType event() const { return event_; }
  float screen_width() const { return width_; }
  float screen_height() const { return height_; }

  void draw_texture(Rect rect, std::shared_ptr<Texture> texture);
  void label(Rect rect, std::string text, const GuiStyle& style);

  // While hidden the passes still run, so what a behaviour keeps in its pass goes on as
  // before (a bar's charge, a drain), but nothing they draw reaches the screen.
  void set_hidden(bool hidden);
  bool hidden() const { return hidden_; }

  // Engine use.
  void begin_pass(GuiEventType event, float width, float height);
  void clear() { commands_.clear(); }
  const std::vector<GuiCommand>& commands() const { return commands_; }

 private:
  GuiEventType event_ = GuiEventType::Layout;
  float width_ = 0, height_ = 0;
  bool hidden_ = false;
  std::vector<GuiCommand> commands_;  // of the last repaint pass
};

}  // namespace kick
