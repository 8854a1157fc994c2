#pragma once
// Short notices at the top or bottom of the screen: a copy of the "Message"
// template that removes itself after a fixed time. Several may overlap.

#include <string>

namespace kick {
class Engine;
class GameObject;
}  // namespace kick

namespace game {

class Toast {
 public:
  enum Position : int { top = 0, bottom = 1 };
  enum Time : int { threeSecond = 0, twoSecond = 1, oneSecond = 2, halfSecond = 3 };

  static float Seconds(Time time);
  // The placed copy, or null when the template is missing.
  static kick::GameObject* ShowMessage(kick::Engine& engine, const std::string& msg,
                                       Position position, Time time);
};

}  // namespace game
