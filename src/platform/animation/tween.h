#pragma once
// Tweens of an object's placement, set up with key/value arguments:
//
//   tween::move_to(obj, {{"x", 2.0f}, {"islocal", true}, {"time", 1.5f},
//                        {"looptype", "none"}, {"easetype", "spring"}});
//
// Keys: "x", "y", "z" (numbers), "islocal" (bool), "time" and "delay" (seconds),
// "looptype" (LoopType or "none", "loop", "pingPong") and "easetype" (EaseType or
// "linear", "spring", "easeInOutSine"). A key or value we don't know is one log
// line and falls back to its default: time 1 s, no delay, world space, no loop,
// linear.
//
// Each call adds a Tween component to the object, so the tween lives and dies with
// it and pauses while the object is inactive. The values it starts from are read
// when it starts (its first frame, after any delay), and it advances on scaled
// frame time, so a time scale of 0 holds it.

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace kick {

class GameObject;

enum class LoopType { none, loop, pingPong };
enum class EaseType { linear, spring, easeInOutSine };

// One argument value: a number, a flag, a name, or one of the enumerations.
class TweenValue {
 public:
  using Variant = std::variant<float, bool, std::string, LoopType, EaseType>;
  TweenValue(float v) : value_(v) {}
  TweenValue(double v) : value_(static_cast<float>(v)) {}
  TweenValue(int v) : value_(static_cast<float>(v)) {}
  TweenValue(bool v) : value_(v) {}
  TweenValue(const char* v) : value_(std::string(v)) {}
  TweenValue(std::string v) : value_(std::move(v)) {}
  TweenValue(LoopType v) : value_(v) {}
  TweenValue(EaseType v) : value_(v) {}

  const Variant& get() const { return value_; }

 private:
  Variant value_;
};

using TweenArgs = std::map<std::string, TweenValue>;

// 0 at 0 and exactly 1 at 1; swings past 1 and settles back before the end.
float spring_ease(float progress);

// An eased path between two values of up to three channels.
class TweenCurve {
 public:
  TweenCurve(Vec3 from, Vec3 to, EaseType ease);

  // Exactly `from` at progress 0 or less and exactly `to` at 1 or more.
  Vec3 at(float progress) const;
  Vec3 from() const { return from_; }
  Vec3 to() const { return to_; }

 private:
  Vec3 from_;
  Vec3 to_;
  EaseType ease_;
};

class Tween : public Behaviour {
 public:
  enum class Kind { moveTo, rotateAdd, scaleTo, scaleFrom };

  // What the arguments asked for, after checking them.
  struct Settings {
    std::optional<float> x, y, z;  // the axes given
    bool islocal = false;
    float time = 1.0f;
    float delay = 0.0f;
    LoopType looptype = LoopType::none;
    EaseType easetype = EaseType::linear;
  };
  static Settings parse(const TweenArgs& args);

  void frame_step() override;

  Kind kind() const { return kind_; }
  const Settings& settings() const { return settings_; }
  bool started() const { return begun_; }

 private:
  friend Tween& add_tween(GameObject& object, Kind kind, const TweenArgs& args);
  void begin();
  void apply(Vec3 value);
  Vec3 with_given_axes(Vec3 base) const;

  Kind kind_ = Kind::moveTo;
  Settings settings_;
  Vec3 placed_scale_{1};             // scale_from: the scale it returns to
  std::optional<TweenCurve> curve_;  // from the start values to the target
  double waited_ = 0;                // seconds of delay served
  double leg_elapsed_ = 0;           // seconds into the current run
  bool begun_ = false;               // start values taken
  bool forward_ = true;              // a ping-pong's direction
};

Tween& add_tween(GameObject& object, Tween::Kind kind, const TweenArgs& args);

namespace tween {
// Moves the (local with "islocal") position's given axes to "x", "y", "z".
Tween& move_to(GameObject& object, const TweenArgs& args);
// Adds "x", "y", "z" degrees to the local Euler angles.
Tween& rotate_add(GameObject& object, const TweenArgs& args);
// Scales the given axes to "x", "y", "z".
Tween& scale_to(GameObject& object, const TweenArgs& args);
// Jumps at once to the given scale (other axes as placed), then returns to the placed scale.
Tween& scale_from(GameObject& object, const TweenArgs& args);
}  // namespace tween

}  // namespace kick
