/*
 * Records textures and labels as commands during the repaint pass, dropping draw calls made in
 * other passes or while hidden.
 */
#include "platform/core/gui.h"

namespace kick {

void Gui::begin_pass(GuiEventType event, float width, float height) {
  event_ = event;
  width_ = width;
  height_ = height;
  // Layout and input passes keep the previous list; only a repaint, which refills it, may empty it
  // here.
  if (event == GuiEventType::Repaint) commands_.clear();
}

void Gui::set_hidden(bool hidden) {
  hidden_ = hidden;
  if (hidden) commands_.clear();  // what was drawn before goes at once, not at the next pass
}

void Gui::draw_texture(Rect rect, std::shared_ptr<Texture> texture) {
  if (event_ != GuiEventType::Repaint || hidden_) return;
  commands_.push_back({GuiCommand::Texture, rect, std::move(texture), {}, {}});
}

void Gui::label(Rect rect, std::string text, const GuiStyle& style) {
  if (event_ != GuiEventType::Repaint || hidden_) return;
  commands_.push_back({GuiCommand::Label, rect, nullptr, std::move(text), style});
}

}  // namespace kick
