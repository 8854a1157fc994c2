/*
 * Plays a screen's show, hide and error motions by running a value from 0 to 1 and turning each
 * step into a scale, an alpha and a sideways offset for Pose(). play() stops the running motion
 * before it starts another, so two never drive the pose at once. awake() has to come first,
 * because the offsets are measured from the rest position it stores.
 */
#include "platform/ui/screen_animator.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace kick {

void ScreenAnimator::awake() {
  if (RectTransform* p = panel.get()) rest_ = p->anchored_position();
}

void ScreenAnimator::Pose(float scale, float alpha, float dx) {
  if (RectTransform* p = panel.get()) {
    p->transform().set_local_scale(Vec3(scale, scale, 1));
    p->set_anchored_position(rest_ + Vec2{dx, 0});
  }
  if (CanvasGroup* g = group.get()) g->alpha = alpha;
}

void ScreenAnimator::play(std::string_view name) {
  if (hiding_) return;  // on its way out: nothing else plays
  motion_.stop();
  ValueMotions& motions = ValueMotions::of(engine());
  Ref<ScreenAnimator> self(this);
  if (name == kShow) {
    // Applied at once, so the panel is already small and clear before the motion's first step. At
    // t = 0.5 the scale is 0.925 and the alpha 0.5.
    Pose(kSmallScale, 0, 0);
    motion_ = motions.start(
        ValueMotion<float>{.from = 0,
                           .to = 1,
                           .time = kShowSeconds,
                           .on_update =
                               [self](float t) {
                                 if (self) self->Pose(kSmallScale + (1 - kSmallScale) * t, t, 0);
                               },
                           .owner = &game_object()});
  } else if (name == kHide) {
    // Nothing here clears this flag, so a second hide is ignored as well.
    hiding_ = true;
    if (CanvasGroup* g = group.get()) g->interactable = false;
    // The fade starts from the present alpha: a hide that cuts a show short at 0.4 passes 0.2
    // halfway instead of jumping to 1 first.
    const float start_alpha = group ? group->alpha : 1.0f;
    motion_ = motions.start(ValueMotion<float>{.from = 0,
                                               .to = 1,
                                               .time = kHideSeconds,
                                               .on_update =
                                                   [self, start_alpha](float t) {
                                                     if (self)
                                                       self->Pose(1 - (1 - kSmallScale) * t,
                                                                  start_alpha * (1 - t), 0);
                                                   },
                                               .owner = &game_object()});
  } else if (name == kError) {
    // At t = 0.25 the sine is -1, so the offset is 18 * 0.75 * -1 = -13.5 units. The alpha is read
    // and written back unchanged.
    motion_ = motions.start(ValueMotion<float>{
        .from = 0,
        .to = 1,
        .time = kErrorSeconds,
        .on_update =
            [self](float t) {
              // Three swings that die away, back at rest at the end.
              if (self)
                self->Pose(1, self->group ? self->group->alpha : 1,
                           kShakeUnits * (1 - t) * std::sin(t * 6 * 3.14159265f));
            },
        .owner = &game_object()});
  } else {
    logf("\"{}\": no screen animation named {}", game_object().name(), name);
  }
}

}  // namespace kick
