#include "menus/toast.h"

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// Removes its object a set time after the toast was placed.
class ToastTimer : public kick::Behaviour {
 public:
  void awake() override {
    invoke(seconds, [this] { engine().destroy(game_object()); });
  }
  float seconds = 3.0f;  // how long the toast stays
};

}  // namespace

float Toast::Seconds(Time time) {
  switch (time) {
    case threeSecond:
      return 3.0f;
    case twoSecond:
      return 2.0f;
    case oneSecond:
      return 1.0f;
    case halfSecond:
      return 0.5f;
  }
  return 3.0f;
}

kick::GameObject* Toast::ShowMessage(kick::Engine& engine, const std::string& msg,
                                     Position position, Time time) {
  kick::GameObject* root = nullptr;
  {
    // The text and anchoring go in before the creation steps run, so the copy
    // comes up already dressed.
    auto batch = engine.batch();
    root = engine.templates().instantiate("Message");
    if (!root) return nullptr;
    kick::GameObject* panel = root->child(0);
    if (panel) {
      if (auto* rect = panel->get_component<kick::RectTransform>()) {
        bool at_top = position == top;
        rect->anchor_min = rect->anchor_max = {0.5f, at_top ? 1.0f : 0.0f};
        rect->set_anchored_position({0.5f, at_top ? -100.0f : 100.0f});
      }
      kick::GameObject* holder = panel->child(0);
      kick::GameObject* label = holder ? holder->child(0) : nullptr;
      if (auto* text = label ? label->get_component<kick::Text>() : nullptr) text->text = msg;
    }
    root->add_component<ToastTimer>().seconds = Seconds(time);
  }
  engine.events().emit("message", {{"text", msg}});
  return root;
}

}  // namespace game
