#pragma once
// Base of every component. Callbacks are opt-in: a component that overrides one
// is registered for it when it is added, and one that overrides none costs
// nothing per frame. What each callback may rely on:
//   awake            creation step: runs once the object tree being built (a scene,
//                    a screen template) is complete, after the builder set the fields
//   on_enable/disable when the component starts or stops being active and enabled
//   start            once, before its first frame step; every object of the scene exists
//   frame_step       every frame, while active and enabled
//   after_frame_step every frame, after all frame steps and the animation poses
//   gui_pass         once per GUI event (layout and repaint every frame, one more per input event)
//   contact_stay     every physics step while another body touches this object
//   trigger_*        a body enters, stays in, or leaves this object's trigger volume
//   on_destroy       when the object is freed at the end of the frame
// An exception escaping a callback is logged with the object's name; the frame goes on.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace kick {

class Engine;
class GameObject;
class Transform;
class Gui;
class Collider;
struct Contact;

enum CallbackBit : uint32_t {
  kFrameStepBit = 1u << 0,
  kAfterFrameStepBit = 1u << 1,
  kGuiPassBit = 1u << 2,
  kContactStayBit = 1u << 3,
  kTriggerEnterBit = 1u << 4,
  kTriggerStayBit = 1u << 5,
  kTriggerLeaveBit = 1u << 6,
};

class Behaviour : public Object {
 public:
  ~Behaviour() override = default;

  GameObject& game_object() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool is_active_and_enabled() const;
  bool destroyed() const { return destroy_marked_; }
  uint32_t callbacks() const { return callbacks_; }

  virtual void awake() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void start() {}
  virtual void frame_step() {}
  virtual void after_frame_step() {}
  virtual void gui_pass(Gui& gui) {}
  virtual void contact_stay(const Contact& contact) {}
  virtual void trigger_enter(Collider& other) {}
  virtual void trigger_stay(Collider& other) {}
  virtual void trigger_leave(Collider& other) {}
  virtual void on_destroy() {}

  // Delayed calls and routines on scaled game time, dropped with this behaviour.
  void invoke(double seconds, std::function<void()> call);
  void start_routine(Routine routine);
  void cancel_invokes();
  void stop_routines();

  // Frame time and the engine's random source, for brevity in game code.
  float delta_time() const;

 private:
  friend class GameObject;
  friend class Engine;

  GameObject* object_ = nullptr;
  uint32_t callbacks_ = 0;      // which optional callbacks the type overrides
  bool enabled_ = true;
  bool awoken_ = false;         // creation step has run
  bool started_ = false;        // start has run
  bool live_ = false;           // on_enable was called and on_disable not since
  bool destroy_marked_ = false;
};

// Which optional callbacks T overrides, from the types of its member pointers.
template <class T>
constexpr uint32_t callback_bits() {
  uint32_t bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::frame_step), decltype(&Behaviour::frame_step)>)
    bits |= kFrameStepBit;
  if constexpr (!std::is_same_v<decltype(&T::after_frame_step), decltype(&Behaviour::after_frame_step)>)
    bits |= kAfterFrameStepBit;
  if constexpr (!std::is_same_v<decltype(&T::gui_pass), decltype(&Behaviour::gui_pass)>)
    bits |= kGuiPassBit;
  if constexpr (!std::is_same_v<decltype(&T::contact_stay), decltype(&Behaviour::contact_stay)>)
    bits |= kContactStayBit;
  if constexpr (!std::is_same_v<decltype(&T::trigger_enter), decltype(&Behaviour::trigger_enter)>)
    bits |= kTriggerEnterBit;
  if constexpr (!std::is_same_v<decltype(&T::trigger_stay), decltype(&Behaviour::trigger_stay)>)
    bits |= kTriggerStayBit;
  if constexpr (!std::is_same_v<decltype(&T::trigger_leave), decltype(&Behaviour::trigger_leave)>)
    bits |= kTriggerLeaveBit;
  return bits;
}

}  // namespace kick
