/*
 * Compares each card's screen rectangle with the list's viewport once a frame and sets the card's
 * layer from the result.
 */
#include "menus/cards_in_view.h"

#include "menus/mode_selection.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"

namespace game {

void CardsInView::frame_step() {
  kick::ScrollRect* scroll = list.get();
  kick::RectTransform* content = scroll ? scroll->content.get() : nullptr;
  kick::RectTransform* view = scroll ? scroll->viewport_rect() : nullptr;
  if (!content || !view) return;
  const kick::Rect seen = view->screen_rect();
  for (kick::Transform* child : content->transform().children()) {
    kick::GameObject& card = child->game_object();
    auto* rect = card.get_component<kick::RectTransform>();
    if (!rect) continue;
    const kick::Rect r = rect->screen_rect();
    // The comparisons are strict, so a card that merely touches the edge is out: with a view from
    // 0 to 100, a card starting at x 100 fails 100 < 100.
    const bool in_view = r.x < seen.x + seen.width && r.x + r.width > seen.x &&
                         r.y < seen.y + seen.height && r.y + r.height > seen.y;
    card.set_layer(in_view ? shownLayer : ModeSelection::kIgnoredLayer);
  }
}

}  // namespace game
