#pragma once
// A list of team cards that scrolls past a picker's ray: the cards its view clips away are
// put on the layer the rays look through, so a ray only ever finds a card the player can
// see. Two lists side by side would otherwise lend each other their hidden cards.

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace kick {
class ScrollRect;
}

namespace game {

class CardsInView : public kick::Behaviour {
 public:
  void start() override { frame_step(); }
  void frame_step() override;

  kick::Ref<kick::ScrollRect> list;  // the list whose content's children are the cards
  int shownLayer = 0;                // the layer of a card in view
};

}  // namespace game
