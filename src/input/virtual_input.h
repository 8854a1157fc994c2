#pragma once
// A small registry of virtual axes that on-screen controls publish by name; the
// platform's own axis of the same name wins while it is not at 0.

#include <map>
#include <string>
#include <vector>

namespace kick {
class Engine;
class Input;
}  // namespace kick

namespace game {

struct VirtualAxis {
  std::string Name;  // axis name, e.g. "Horizontal"
  float Value = 0;   // -1..1, 0 at rest
};

class VirtualInput {
 public:
  // The platform axes read by GetAxis; set by whoever runs the frame (null reads 0).
  static void SetPlatformInput(const kick::Input* input);
  // Reads the platform axes from this engine's input for as long as the engine lives.
  static void Bind(kick::Engine& engine);

  static float GetAxis(const std::string& name);
  static void RegisterVirtualAxis(VirtualAxis* axis);
  static void UnregisterVirtualAxis(VirtualAxis* axis);
  // True while at least one axis of that name is registered.
  static bool IsRegistered(const std::string& name);

  static bool ApproximatelyZero(float v);
};

}  // namespace game
