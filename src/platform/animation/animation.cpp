/*
 * Turns clip names into motion. The calls from game code only set times and flags on the states;
 * advance() later moves the time, applies the wrap mode and passes the state to pose(). There
 * bone() finds each track's target, from a cache that falls back to resolve(), and the sampled
 * values go into its local transform. The queue holds plain pointers to the owned states, which
 * works because a state is reset in place and not erased.
 */
#include "platform/animation/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace kick {
namespace {

// Time and lengths are floats from content and game code: a play that lands within this
// of the end has reached it, so a 0.8 s clip ends after 48 frames and not 49.
constexpr double kEndTolerance = 1e-5;

}  // namespace

void AnimationState::set_time(float seconds) {
  // A time past the end is kept as it is; advance() and pose() bring it into range.
  time_ = std::max(0.0f, seconds);
  finished_ = false;
}

float AnimationState::normalized_time() const {
  // A clip without length has nothing to divide by, so the finished flag alone tells its start
  // from its end.
  if (clip_->length <= 0) return finished_ ? 1.0f : 0.0f;
  return static_cast<float>(time_ / clip_->length);
}

void AnimationState::set_normalized_time(float fraction) {
  set_time(fraction * clip_->length);
}

void Animation::on_enable() {
  AnimationSystem::of(engine()).add(*this);
}

void Animation::on_disable() {
  // Unlike on_enable(), this does not create the system. The states keep their times and flags, so
  // a clip that was playing goes on once the component is enabled again.
  if (auto* system = engine().system<AnimationSystem>()) system->remove(*this);
}

AnimationState* Animation::add_clip(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) {
    logf("no clip given to the animation of \"{}\"", game_object().name());
    return nullptr;
  }
  AnimationState* s = find(clip->name);
  if (!s) {
    states_.push_back(std::make_unique<AnimationState>());
    s = states_.back().get();
  } else {
    // The state object is reused, so pointers handed out earlier now show the new clip. A pending
    // start of the old clip has to leave the queue, and speed and cached bones return to their
    // defaults.
    std::erase(queued_, s);
    *s = AnimationState{};
  }
  s->wrap_ = clip->wrap;
  s->bones_.resize(clip->tracks.size());
  s->clip_ = std::move(clip);
  return s;
}

AnimationState* Animation::find(std::string_view name) const {
  for (auto& s : states_)
    if (s->name() == name) return s.get();
  return nullptr;
}

AnimationState* Animation::find_or_report(std::string_view name) {
  AnimationState* s = find(name);
  if (!s && reported_.insert(std::string(name)).second)
    logf("no animation clip \"{}\" on \"{}\"", name, game_object().name());
  return s;
}

void Animation::start(AnimationState& s) {
  s.time_ = 0;
  s.playing_ = true;
  s.finished_ = false;
}

void Animation::rewind(AnimationState& s) {
  s.time_ = 0;
  s.playing_ = false;
  s.finished_ = false;
}

void Animation::play(std::string_view name) {
  AnimationState* s = find_or_report(name);
  if (!s) return;
  queued_.clear();
  // Rewinding touches only the state: bones that the new clip does not drive stay where the old
  // one left them.
  for (auto& other : states_)
    if (other.get() != s) rewind(*other);
  if (!s->playing_) start(*s);
}

void Animation::queue(std::string_view name) {
  AnimationState* s = find_or_report(name);
  if (!s) return;
  // A Loop or ClampForever clip does not end by itself, so what is queued behind it waits until
  // stop(name) ends it.
  if (is_playing())
    queued_.push_back(s);
  else
    start(*s);
}

void Animation::stop() {
  queued_.clear();
  for (auto& s : states_) rewind(*s);
}

void Animation::stop(std::string_view name) {
  AnimationState* s = find(name);
  if (!s) return;
  std::erase(queued_, s);
  rewind(*s);
}

bool Animation::is_playing(std::string_view name) const {
  const AnimationState* s = find(name);
  return s && s->playing_;
}

bool Animation::is_playing() const {
  return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->playing_; });
}

void Animation::set_speed(std::string_view name, float speed) {
  if (AnimationState* s = find_or_report(name)) s->speed_ = speed;
}

float Animation::normalized_time(std::string_view name) const {
  const AnimationState* s = find(name);
  return s ? s->normalized_time() : 0.0f;
}

void Animation::advance(double seconds) {
  for (auto& owned : states_) {
    AnimationState& s = *owned;
    if (!s.playing_) continue;
    double length = s.clip_->length;
    s.time_ += seconds * s.speed_;
    switch (s.wrap_) {
      case WrapMode::Once:
        if (s.speed_ >= 0 && s.time_ >= length - kEndTolerance) {
          s.time_ = length;
          // The switch is followed by pose(), so the end pose is still written although the clip
          // no longer plays.
          s.playing_ = false;
          s.finished_ = true;
        } else if (s.speed_ < 0 && s.time_ <= kEndTolerance) {
          s.time_ = 0;
          s.playing_ = false;
          s.finished_ = true;
        }
        break;
      case WrapMode::Loop:
        if (length <= 0) {
          s.time_ = 0;
        } else {
          // fmod keeps the sign, so a clip running backwards needs the length added: at length 1,
          // a time of -0.25 becomes 0.75, while 2.5 becomes 0.5.
          s.time_ = std::fmod(s.time_, length);
          if (s.time_ < 0) s.time_ += length;
          if (s.time_ >= length - kEndTolerance) s.time_ = 0;
        }
        break;
      case WrapMode::ClampForever:
        s.time_ = std::clamp(s.time_, 0.0, length);
        break;
    }
    pose(s);
  }
  // Checked after the loop, so a clip that ended in this pass makes room at once. The next one is
  // posed at time 0 and does not inherit the time left over.
  if (!queued_.empty() && !is_playing()) {
    AnimationState* next = queued_.front();
    queued_.pop_front();
    start(*next);
    pose(*next);
  }
}

void Animation::pose(AnimationState& s) {
  // Needed for a clip running backwards from beyond its end, whose time can still exceed the
  // length here.
  float t = static_cast<float>(std::clamp(s.time_, 0.0, static_cast<double>(s.clip_->length)));
  const auto& tracks = s.clip_->tracks;
  for (size_t i = 0; i < tracks.size(); ++i) {
    GameObject* target = bone(s, i);
    if (!target) continue;
    Transform& tr = target->transform();
    if (auto p = tracks[i].position_at(t)) tr.set_local_position(*p);
    if (auto q = tracks[i].rotation_at(t)) tr.set_local_rotation(*q);
  }
}

GameObject* Animation::bone(AnimationState& s, size_t track) {
  AnimationState::Bone& b = s.bones_[track];
  if (GameObject* o = b.object.get(); o && !o->destroyed()) return o;
  const std::string& path = s.clip_->tracks[track].path;
  GameObject* found = resolve(path);
  // A failed lookup is stored as empty and tried again in the next pose, so a bone added later is
  // picked up.
  b.object = found;
  if (!found && !b.reported_missing) {
    b.reported_missing = true;
    logf("animation clip \"{}\" on \"{}\": no bone \"{}\"", s.name(), game_object().name(), path);
  }
  return found;
}

GameObject* Animation::resolve(std::string_view path) {
  GameObject* o = &game_object();
  while (o && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped: "" gives the object itself and "body//arm_R" the same bone as
    // "body/arm_R".
    if (!part.empty()) o = o->find_child(part);
  }
  return o && !o->destroyed() ? o : nullptr;
}

}  // namespace kick
