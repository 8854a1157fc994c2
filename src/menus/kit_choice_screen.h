#pragma once
// The friendly match's kit step: it covers the friendly screen while the two shield pickers
// (in the world under it) are in use, and gives the screen back when it closes. Its world is
// laid out in the canvas's units, so the buttons that keys and a pad press over each shield
// and over PLAY, and the previews of both kits, stay where the world shows them.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/ui/pointer_events.h"

namespace kick {
class Canvas;
class GameObject;
}  // namespace kick

namespace game {

class ChooseTeam;

class KitChoiceScreen : public kick::Behaviour, public kick::BackHandler {
 public:
  void on_destroy() override;
  void on_back() override { Close(); }

  // Hides `screen` (its pickers stop writing the kits) until this step closes.
  void Cover(kick::GameObject& screen);
  void Close();
  // A key pressed on the button over `target` (a shield or PLAY): every picker takes it as
  // the tap a finger would have made there.
  void Press(kick::GameObject& target);

  kick::Ref<kick::GameObject> world;    // the shields and the play button
  kick::Ref<kick::GameObject> covered;  // the friendly screen

 private:
  bool closed_ = false;
};

// A side's kit as its picker has it now: the shield's image follows every choice.
class KitPreview : public kick::Behaviour {
 public:
  void frame_step() override;

  kick::Ref<ChooseTeam> picker;

 private:
  std::string shown_;  // the colour on show
};

// Scales a world seen by the main camera (orthographic) so that one of its units is one
// unit of `canvas`, whatever the window's shape.
class WorldOnCanvas : public kick::Behaviour {
 public:
  void start() override { frame_step(); }
  void frame_step() override;

  kick::Ref<kick::Canvas> canvas;
};
}  // namespace game
