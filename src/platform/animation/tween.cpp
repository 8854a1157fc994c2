/*
 * Moves, turns or scales an object over time from a list of named settings. The functions in the
 * tween namespace go through add_tween(), which parses the settings and attaches a Tween
 * component. Its frame_step() waits out the delay, has begin() fix the two end values in a curve,
 * then samples that curve and writes the result with apply(). At the end of a run the loop type
 * decides whether the component is destroyed, starts over or turns back.
 */
#include "platform/animation/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace kick {

namespace {

// A run counts as finished this close to its time: frame times are floats, and
// summed they may land a hair short of the total.
constexpr double kTimeSlack = 1e-5;

// A curve's progress goes in whole steps of this many to the run: what was tuned on the
// screens moves in these steps, so they stay.
constexpr uint32_t kSpan = 60000;

// The progress as a whole step of the span, in the float arithmetic the curves were
// tuned with (the step count is truncated, never rounded).
float stepped(float progress) {
  // Keep the double subtraction: in float it can round differently from plain progress * span and
  // land on another step. A progress of 0.33333 gives about 19999.8, cut to 19999 steps, or about
  // 0.333317. Progress must not be negative, since the cast is to unsigned; at() sees to that.
  const float span = static_cast<float>(kSpan);
  const auto steps = static_cast<uint32_t>(span - (span - progress * span));
  return std::min(static_cast<float>(steps) / span, 1.0f);
}

float ease(EaseType type, float p, float a, float b) {
  switch (type) {
    case EaseType::linear:
      break;
    case EaseType::easeInOutSine:
      // Half a cosine wave: from 0 to 10, p = 0.25 gives about 1.46 and p = 0.5 gives 5.
      return (-(b - a) / 2) * (cosf(p * static_cast<float>(M_PI)) - 1) + a;
    case EaseType::spring:
      return a + (b - a) * spring_ease(p);
  }
  return (b - a) * p + a;
}

template <class T>
const T* value_as(const TweenValue& v) {
  return std::get_if<T>(&v.get());
}

std::string describe(const TweenValue& v) {
  return std::visit(
      [](const auto& x) -> std::string {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string>)
          return "\"" + x + "\"";
        else if constexpr (std::is_same_v<T, float>)
          return fmt::format("{}", x);
        else if constexpr (std::is_same_v<T, bool>)
          return x ? "true" : "false";
        else
          return fmt::format("enum {}", static_cast<int>(x));
      },
      v.get());
}

// Returns nothing for a value of another type, so a bad axis counts as not given and a bad time or
// delay leaves the setting as it was.
std::optional<float> number(const std::string& key, const TweenValue& v) {
  if (auto* f = value_as<float>(v)) return *f;
  logf("tween: \"{}\" needs a number, not {}; ignored", key, describe(v));
  return std::nullopt;
}

// Takes the enum itself or its exact, case-sensitive name; anything else is logged and the tween
// runs once.
LoopType loop_type(const TweenValue& v) {
  if (auto* l = value_as<LoopType>(v)) return *l;
  if (auto* s = value_as<std::string>(v)) {
    if (*s == "none") return LoopType::none;
    if (*s == "loop") return LoopType::loop;
    if (*s == "pingPong") return LoopType::pingPong;
  }
  logf("tween: unknown looptype {}; using none", describe(v));
  return LoopType::none;
}

EaseType ease_type(const TweenValue& v) {
  if (auto* e = value_as<EaseType>(v)) return *e;
  if (auto* s = value_as<std::string>(v)) {
    if (*s == "linear") return EaseType::linear;
    if (*s == "spring") return EaseType::spring;
    if (*s == "easeInOutSine") return EaseType::easeInOutSine;
  }
  logf("tween: unknown easetype {}; using linear", describe(v));
  return EaseType::linear;
}

}  // namespace

// Passes the end on the way: it first reaches 1 at p = 1/7 and is about 1.14 at p = 0.2, so sprung
// values may briefly lie outside the range from start to end.
float spring_ease(float p) {
  if (p <= 0) return 0;
  if (p >= 1) return 1;
  // A damped swing about the end; the (1 - p) factor brings it to rest exactly there.
  return 1.0f - std::exp(-6.0f * p) * std::cos(3.5f * static_cast<float>(M_PI) * p) * (1.0f - p);
}

TweenCurve::TweenCurve(Vec3 from, Vec3 to, EaseType ease) : from_(from), to_(to), ease_(ease) {}

// The first test is written as a negation so that a NaN progress also returns the start and never
// reaches the integer cast in stepped().
Vec3 TweenCurve::at(float progress) const {
  // The ends are exact: an eased "a + (b - a) * 1" can miss b by a rounding.
  if (!(progress > 0)) return from_;
  if (progress >= 1) return to_;
  const float p = stepped(progress);
  return {ease(ease_, p, from_.x, to_.x), ease(ease_, p, from_.y, to_.y),
          ease(ease_, p, from_.z, to_.z)};
}

// A bad entry is logged and skipped without stopping the tween. Negative times and delays become
// 0.
Tween::Settings Tween::parse(const TweenArgs& args) {
  Settings s;
  for (const auto& [key, value] : args) {
    if (key == "x") {
      s.x = number(key, value);
    } else if (key == "y") {
      s.y = number(key, value);
    } else if (key == "z") {
      s.z = number(key, value);
    } else if (key == "time") {
      if (auto t = number(key, value)) s.time = std::max(*t, 0.0f);
    } else if (key == "delay") {
      if (auto d = number(key, value)) s.delay = std::max(*d, 0.0f);
    } else if (key == "islocal") {
      if (auto* b = value_as<bool>(value))
        s.islocal = *b;
      else
        logf("tween: \"islocal\" needs true or false, not {}; ignored", describe(value));
    } else if (key == "looptype") {
      s.looptype = loop_type(value);
    } else if (key == "easetype") {
      s.easetype = ease_type(value);
    } else {
      logf("tween: unknown key \"{}\" ignored", key);
    }
  }
  return s;
}

// With only y = 5 given, a base of (1, 2, 3) becomes (1, 5, 3).
Vec3 Tween::with_given_axes(Vec3 base) const {
  if (settings_.x) base.x = *settings_.x;
  if (settings_.y) base.y = *settings_.y;
  if (settings_.z) base.z = *settings_.z;
  return base;
}

// Runs after the delay, so the start of a move, turn or scaleTo is where the object is by then,
// not where it was when the tween was added. The ends are not worked out again for later runs, so
// a looping rotateAdd repeats the same turn instead of adding to it.
void Tween::begin() {
  begun_ = true;
  Transform& t = transform();
  Vec3 from{0}, to{0};
  switch (kind_) {
    case Kind::moveTo:
      from = settings_.islocal ? t.local_position() : t.position();
      to = with_given_axes(from);
      break;
    case Kind::rotateAdd:
      from = to_euler(t.local_rotation());
      // The angles are interpolated as plain numbers, so a turn of more than half a circle goes
      // the whole way round instead of taking the short way.
      to = from + Vec3{settings_.x.value_or(0), settings_.y.value_or(0), settings_.z.value_or(0)};
      break;
    case Kind::scaleTo:
      from = t.local_scale();
      to = with_given_axes(from);
      break;
    case Kind::scaleFrom:
      // Uses the scale saved by add_tween(), because the object itself already has the jumped
      // scale.
      from = with_given_axes(placed_scale_);
      to = placed_scale_;
      break;
  }
  curve_.emplace(from, to, settings_.easetype);
}

void Tween::apply(Vec3 v) {
  Transform& t = transform();
  // Axes that were not given are read back at each step, so other code may move them while the
  // tween runs.
  auto given = [&](Vec3 current) {
    if (settings_.x) current.x = v.x;
    if (settings_.y) current.y = v.y;
    if (settings_.z) current.z = v.z;
    return current;
  };
  switch (kind_) {
    case Kind::moveTo:
      if (settings_.islocal)
        t.set_local_position(given(t.local_position()));
      else
        t.set_position(given(t.position()));
      break;
    case Kind::rotateAdd:
      // Writes the whole local rotation, so unlike the other kinds it overrides changes made to
      // any axis meanwhile.
      t.set_local_rotation(from_euler(v));
      break;
    case Kind::scaleTo:
    case Kind::scaleFrom:
      t.set_local_scale(given(t.local_scale()));
      break;
  }
}

void Tween::frame_step() {
  double dt = delta_time();
  // No time passing holds a tween that has begun. One that has not begun goes on, so with no delay
  // it takes its start even in such a frame.
  if (begun_ && dt <= 0) return;
  if (!begun_) {
    waited_ += dt;
    if (waited_ < settings_.delay - kTimeSlack) return;
    begin();
    // What the frame ran past the delay counts towards the run: 0.51 s waited for a 0.5 s delay
    // starts it at 0.01 s. The slack can let the wait end slightly early, hence the floor at 0.
    dt = std::max(0.0, waited_ - settings_.delay);
  }
  leg_elapsed_ += dt;
  const double time = settings_.time;
  // A time of 0 is done at once, which also keeps the division below from dividing by zero.
  bool leg_done = leg_elapsed_ >= time - kTimeSlack;
  float progress = leg_done ? 1.0f : static_cast<float>(leg_elapsed_ / time);
  apply(curve_->at(forward_ ? progress : 1.0f - progress));
  if (!leg_done) return;

  // Time past the end carries into the next run, so loops keep their period.
  double over = leg_elapsed_ - time;
  // With a time of 1 s, reaching 1.02 s starts the next run at 0.02 s. The check on time keeps
  // fmod from a zero divisor.
  leg_elapsed_ = time > 0 && over > 0 ? std::fmod(over, time) : 0.0;
  switch (settings_.looptype) {
    case LoopType::none:
      // The end value has already been applied; only this component goes, not its object.
      engine().destroy(*this);
      break;
    case LoopType::loop:
      break;
    case LoopType::pingPong:
      forward_ = !forward_;
      break;
  }
}

Tween& add_tween(GameObject& object, Tween::Kind kind, const TweenArgs& args) {
  Tween::Settings settings = Tween::parse(args);
  // Must be read before the jump below, since it is the scale a scaleFrom returns to.
  Vec3 placed = object.transform().local_scale();
  if (kind == Tween::Kind::scaleFrom) {
    // The jump shows at once, so the object never flashes at its placed scale.
    Vec3 jumped = placed;
    if (settings.x) jumped.x = *settings.x;
    if (settings.y) jumped.y = *settings.y;
    if (settings.z) jumped.z = *settings.z;
    object.transform().set_local_scale(jumped);
  }
  Tween& t = object.add_component<Tween>();
  t.kind_ = kind;
  t.settings_ = settings;
  t.placed_scale_ = placed;
  return t;
}

namespace tween {
Tween& move_to(GameObject& object, const TweenArgs& args) {
  return add_tween(object, Tween::Kind::moveTo, args);
}
Tween& rotate_add(GameObject& object, const TweenArgs& args) {
  return add_tween(object, Tween::Kind::rotateAdd, args);
}
Tween& scale_to(GameObject& object, const TweenArgs& args) {
  return add_tween(object, Tween::Kind::scaleTo, args);
}
// The object keeps the given scale through any delay, then goes to the scale it had before the
// call.
Tween& scale_from(GameObject& object, const TweenArgs& args) {
  return add_tween(object, Tween::Kind::scaleFrom, args);
}
}  // namespace tween

}  // namespace kick
