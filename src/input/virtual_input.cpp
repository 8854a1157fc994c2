#include "input/virtual_input.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "progress/run_state.h"

namespace game {

namespace {

// Lives for the whole run, like the sticks that publish into it.
struct Registry {
  std::map<std::string, std::vector<VirtualAxis*>> axes;  // by name, in registration order
  const kick::Input* platform = nullptr;                  // the engine's own axes
};

Registry& registry() {
  static Registry r;
  return r;
}

// Owned by the engine, so the registry never reads the input of an engine that is gone.
class PlatformAxesBinding : public kick::EngineSystem {
 public:
  explicit PlatformAxesBinding(const kick::Input& input) : input_(&input) {}
  ~PlatformAxesBinding() override {
    // Another engine may have been bound since; the comparison keeps this one's end from cutting
    // off the newer input.
    if (registry().platform == input_) registry().platform = nullptr;
  }

 private:
  const kick::Input* input_;
};

// The sticks of a run register themselves again when they are made.
const RunState::Reset kForgetAxes([] { registry().axes.clear(); });

float platform_axis(const std::string& name) {
  const kick::Input* input = registry().platform;
  return input ? input->axis(name) : 0.0f;
}

}  // namespace

void VirtualInput::SetPlatformInput(const kick::Input* input) {
  registry().platform = input;
}

void VirtualInput::Bind(kick::Engine& engine) {
  if (!engine.system<PlatformAxesBinding>()) engine.add_system<PlatformAxesBinding>(engine.input());
  SetPlatformInput(&engine.input());
}

// The relative term is always smaller than the magnitude itself, so the tiny constant decides: 0
// passes, but even 0.001 counts as movement.
bool VirtualInput::ApproximatelyZero(float v) {
  float magnitude = std::fabs(v);
  return magnitude < std::max(1e-6f * magnitude, 8.0f * std::numeric_limits<float>::denorm_min());
}

// With the platform at 1 and a stick at 0.4 the result is 1; with the platform at 0 it is 0.4.
// Among registered axes the earliest one not at 0 wins.
float VirtualInput::GetAxis(const std::string& name) {
  auto it = registry().axes.find(name);
  if (it == registry().axes.end()) return platform_axis(name);
  float own = platform_axis(name);
  if (!ApproximatelyZero(own)) return own;
  for (const VirtualAxis* axis : it->second)
    if (!ApproximatelyZero(axis->Value)) return axis->Value;
  return 0.0f;
}

// Registering the same axis twice stores two entries, and each unregister call removes just one.
void VirtualInput::RegisterVirtualAxis(VirtualAxis* axis) {
  if (!axis) return;
  registry().axes[axis->Name].push_back(axis);
}

void VirtualInput::UnregisterVirtualAxis(VirtualAxis* axis) {
  if (!axis) return;
  auto it = registry().axes.find(axis->Name);
  if (it == registry().axes.end()) {
    kick::log_line("Trying to unregister an axis " + axis->Name + " that was never registered");
    return;
  }
  auto& list = it->second;
  auto found = std::find(list.begin(), list.end(), axis);
  if (found == list.end()) {
    kick::log_line("Requested axis " + axis->Name +
                   " exists, but there's no such virtual axis that you're trying to unregister");
    return;
  }
  list.erase(found);
}

bool VirtualInput::IsRegistered(const std::string& name) {
  auto it = registry().axes.find(name);
  // Unregistering the last axis leaves an empty list under its name, so finding the name is not
  // enough.
  return it != registry().axes.end() && !it->second.empty();
}

}  // namespace game
