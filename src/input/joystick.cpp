/*
 * Turns touches into a pad output of -1 to 1 per axis. awake() measures the zone and, until it has
 * been done once in a run, gathers the tagged pads into a shared list; frame_step() uses that list
 * to take a finger away from the other pads. Each frame latches, measures and releases in that
 * order and applies the dead zone last. Restart() is what puts a pad back at rest.
 */
#include "input/joystick.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "progress/run_state.h"

namespace game {

std::string Joystick_Script::joysticksTag = "joystick";
std::vector<kick::Ref<Joystick_Script>> Joystick_Script::joysticks;
bool Joystick_Script::enumeratedJoysticks = false;
float Joystick_Script::tapTimeDelta = 0.3f;
// The list and its flag are reset together: with the flag left true, awake() would not rebuild the
// emptied list.
const RunState::Reset kForgetJoysticks([] {
  Joystick_Script::joysticks.clear();
  Joystick_Script::enumeratedJoysticks = false;
});

void Joystick_Script::awake() {
  gui = game_object().get_component<kick::Image>();
  if (!gui || !gui->sprite) {
    kick::log_line("Joystick object requires a valid texture!");
    game_object().set_active(false);
    return;
  }
  if (!enumeratedJoysticks) {
    try {
      // Built once per run; entries of a scene that has gone read empty and are skipped.
      joysticks.clear();
      for (kick::GameObject* o : engine().find_all_with_tag(joysticksTag, true)) {
        auto* j = o->get_component<Joystick_Script>();
        if (!j)
          throw std::runtime_error(
              "Joystick gameObject found without a suitable Joystick component.");
        joysticks.emplace_back(j);
      }
      enumeratedJoysticks = true;
    } catch (const std::exception& e) {
      // The flag stays false here, so the next pad to wake tries again. This pad returns before
      // its rectangle is measured.
      kick::logf("Error collecting Joystick objects: {}", e.what());
      return;
    }
  }
  // The pad's rectangle is where its image is drawn. (The image already sits on the
  // screen by its own rectangle, so nothing needs moving to the origin.)
  if (auto* rect = game_object().get_component<kick::RectTransform>())
    defaultRect = rect->screen_rect();
  if (touchPad) {
    touchZone = defaultRect;
  } else {
    guiTouchOffset = {defaultRect.width * 0.5f, defaultRect.height * 0.5f};
    guiCenter = {defaultRect.x + guiTouchOffset.x, defaultRect.y + guiTouchOffset.y};
    guiBoundary.min = {defaultRect.x - guiTouchOffset.x, defaultRect.y - guiTouchOffset.y};
    guiBoundary.max = {defaultRect.x + guiTouchOffset.x, defaultRect.y + guiTouchOffset.y};
  }
}

void Joystick_Script::SetAlpha(float alpha) {
  if (gui) gui->color.a = alpha;
}

void Joystick_Script::Restart() {
  lastFingerId = -1;
  position = {0, 0};
  fingerDownPos = {0, 0};
  if (touchPad && fadeGUI) SetAlpha(kReleasedAlpha);
}

void Joystick_Script::set_latchedFinger(int finger_id) {
  if (lastFingerId == finger_id) Restart();
}

// With a dead zone of 0.2, an input of 0.1 gives 0. An input of 0.6 passes unchanged, or with
// normalize becomes (0.6 - 0.2) / 0.8 = 0.5, so the output grows from 0 at the zone's edge instead
// of jumping to 0.2. With normalize the dead zone must be below 1, or the division breaks down.
float Joystick_Script::ApplyDeadZone(float value, float dead_zone, bool normalize) {
  float a = std::abs(value);
  if (a < dead_zone) return 0;
  if (!normalize) return value;
  float s = value >= 0 ? 1.0f : -1.0f;
  return s * (a - dead_zone) / (1 - dead_zone);
}

void Joystick_Script::frame_step() {
  const auto& touches = engine().input().touches();
  if (tapTimeWindow > 0)
    tapTimeWindow -= delta_time();
  else
    tapCount = 0;

  if (touches.empty()) {
    Restart();
  } else {
    for (const kick::Touch& touch : touches) {
      // The touch's phase is not checked, so a finger that slides into the zone latches too, and
      // its travel is measured from where it was first seen inside.
      if (touchPad && touchZone.contains(touch.position) &&
          (lastFingerId == -1 || lastFingerId != touch.finger_id)) {
        if (fadeGUI) SetAlpha(kHeldAlpha);
        lastFingerId = touch.finger_id;
        fingerDownPos = touch.position;
        if (tapTimeWindow > 0) {
          ++tapCount;
        } else {
          // The first tap opens the window and later ones do not extend it: with 0.3 seconds, taps
          // at 0 and 0.2 count as two, and one at 0.4 starts again from one.
          tapCount = 1;
          tapTimeWindow = tapTimeDelta;
        }
        // A finger belongs to one pad at a time.
        for (auto& other : joysticks)
          if (Joystick_Script* j = other.get();
              j && j != this && j->lastFingerId == touch.finger_id)
            j->Restart();
      }
      if (touch.finger_id == lastFingerId) {
        if (touch.tap_count > tapCount) tapCount = touch.tap_count;
        if (touchPad) {
          // Half the zone's width is full deflection: in a zone 200 pixels wide, 50 pixels to the
          // right gives 0.5, and 100 or more gives 1.
          position.x = std::clamp((touch.position.x - fingerDownPos.x) / (touchZone.width * 0.5f),
                                  -1.0f, 1.0f);
          position.y = std::clamp((touch.position.y - fingerDownPos.y) / (touchZone.height * 0.5f),
                                  -1.0f, 1.0f);
        }
        // Comes after the travel is measured, so the frame of the release already puts out 0.
        if (touch.phase == kick::TouchPhase::Ended || touch.phase == kick::TouchPhase::Canceled)
          Restart();
      }
    }
  }
  if (!touchPad) position = {0, 0};
  position.x = ApplyDeadZone(position.x, deadZone.x, normalize);
  position.y = ApplyDeadZone(position.y, deadZone.y, normalize);
}

}  // namespace game
