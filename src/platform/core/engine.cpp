/*
 * Owns every object from creation to freeing and drives the frame around them. An attached
 * component goes through create, which files a raw pointer to it in the list of each per-frame
 * callback it overrides; run_starts, run_list and run_gui then walk those lists. Destroying only
 * sets marks, and free_destroyed releases the marked objects once the frame's phases are over,
 * purging the same lists so that no pointer outlives its component. Scene loads requested during a
 * frame wait for that point too. Component callbacks pass through guarded, so one that throws
 * doesn't stop the rest.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "platform/core/log.h"

namespace kick {

void log_callback_failure(const Behaviour& b, const char* what, const char* message) {
  logf("exception in {} of \"{}\": {}", what, b.game_object().name(), message);
}

// time_ is declared before scheduler_ and events_, so it is already constructed when they receive
// it.
Engine::Engine(uint64_t seed)
    : scheduler_(time_), random_(seed), templates_(*this), events_(time_) {}

Engine::~Engine() {
  // Free everything, children before parents are detached, with the destroy callbacks.
  std::vector<GameObject*> all;
  for (auto& o : objects_) all.push_back(o.get());
  // Done in the destructor body because the members are still alive here: disable and destroy
  // callbacks can still reach the clock, the scheduler and the systems.
  free_objects(all);
}

GameObject& Engine::create_object(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  // The reference stays valid when objects_ grows, since the vector moves the owning pointers and
  // not the objects.
  GameObject& o = *objects_.back();
  o.creation_order_ = objects_created_++;
  tags_.add(o);
  if (parent) o.set_parent(parent, false);
  return o;
}

// Marks the whole subtree at once, so searches skip it from now on, while the memory stays valid
// until free_destroyed runs. Null and repeated calls do nothing.
void Engine::destroy(GameObject* object) {
  if (!object || object->destroy_marked_) return;
  object->destroy_marked_ = true;
  for (auto& c : object->components_) c->destroy_marked_ = true;
  for (auto* child : object->transform().children()) destroy(&child->game_object());
  destroy_pending_ = true;
}

void Engine::destroy(Behaviour& component) {
  if (component.destroy_marked_) return;
  component.destroy_marked_ = true;
  destroy_pending_ = true;
}

void Engine::keep_across_loads(GameObject& object) {
  // Only whole trees survive a load, so the root is the one kept.
  GameObject* root = &object.transform().root().game_object();
  // apply_scene_load reads this flag from the root alone, so setting it on a child would have no
  // effect.
  root->keep_across_loads_ = true;
}

// Scans in creation order, so of several active objects with the same name the oldest is returned.
GameObject* Engine::find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->active_in_hierarchy() && !o->destroyed() && o->name() == name) return o.get();
  return nullptr;
}

GameObject* Engine::find_with_tag(std::string_view tag, bool include_inactive) const {
  for (GameObject* o : tags_.with(tag))
    if ((include_inactive || o->active_in_hierarchy()) && !o->destroyed()) return o;
  return nullptr;
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag,
                                                   bool include_inactive) const {
  std::vector<GameObject*> found;
  for (GameObject* o : tags_.with(tag))
    if ((include_inactive || o->active_in_hierarchy()) && !o->destroyed()) found.push_back(o);
  return found;
}

void Engine::tag_changed(GameObject& object, std::string_view old_tag) {
  tags_.retag(object, old_tag);
}

// Outside a batch awake runs inside this call, before the caller can set fields on the component;
// an open batch postpones it.
void Engine::component_attached(Behaviour& b) {
  if (batch_depth_ > 0)
    pending_create_.push_back(&b);
  else
    create(b);
}

void Engine::close_batch() {
  // With two nested batches the depth is 2: closing the inner one leaves 1 and returns, closing
  // the outer one reaches 0 and sweeps.
  if (--batch_depth_ > 0) return;
  // Creation steps may add components of their own: those run in this same sweep.
  for (size_t i = 0; i < pending_create_.size(); ++i) create(*pending_create_[i]);
  pending_create_.clear();
}

void Engine::create(Behaviour& b) {
  // A batch opened and closed inside an awake sweeps pending_create_ again from the front; this
  // check keeps components already handled from being created twice.
  if (b.awoken_) return;
  b.awoken_ = true;
  uint32_t bits = b.callbacks_;
  if (bits & kFrameStepBit) frame_steps_.push_back(&b);
  if (bits & kAfterFrameStepBit) after_frame_steps_.push_back(&b);
  if (bits & kGuiPassBit) gui_passes_.push_back(&b);
  // Queued before awake runs, so a component comes ahead of those its own awake adds in the start
  // order.
  pending_start_.push_back(&b);
  if (!b.destroy_marked_) guarded(b, "creation step", [&] { b.awake(); });
  update_live(b);
}

void Engine::update_live(Behaviour& b) {
  if (!b.awoken_) return;
  bool live = b.is_active_and_enabled();
  if (live == b.live_) return;
  // Stored before the callback, so a nested update_live call compares against the new state and
  // doesn't repeat the same callback.
  b.live_ = live;
  if (live)
    guarded(b, "enable", [&] { b.on_enable(); });
  else
    guarded(b, "disable", [&] { b.on_disable(); });
}

void Engine::run_starts() {
  if (pending_start_.empty()) return;
  // Components added by a start step wait for the next frame.
  std::vector<Behaviour*> due;
  due.swap(pending_start_);
  for (Behaviour* b : due) {
    if (b->destroy_marked_) continue;
    if (!b->is_active_and_enabled()) {
      pending_start_.push_back(b);  // starts once it is enabled
      continue;
    }
    // Set before the call: a start that throws is not retried, and the component still gets its
    // frame steps.
    b->started_ = true;
    guarded(*b, "start", [&] { b->start(); });
  }
}

void Engine::run_list(std::vector<Behaviour*>& list, const char* what,
                      void (Behaviour::*callback)()) {
  // Indexing, not iterators: a callback may add components (they start next frame).
  for (size_t i = 0; i < list.size(); ++i) {
    Behaviour* b = list[i];
    // Checked right before each call, so a component disabled or not yet started is passed over
    // even if an earlier callback in this same walk caused it.
    if (!b->started_ || !b->is_active_and_enabled()) continue;
    guarded(*b, what, [&] { (b->*callback)(); });
  }
}

void Engine::run_gui() {
  if (gui_passes_.empty()) {
    gui_.clear();  // nothing draws any more: last frame's bars must not linger
    return;
  }
  // Two input events make four passes: layout, input, input, repaint. Code in a gui_pass that must
  // run once per frame has to check the event type.
  auto pass = [&](GuiEventType type) {
    gui_.begin_pass(type, static_cast<float>(screen_.width), static_cast<float>(screen_.height));
    for (size_t i = 0; i < gui_passes_.size(); ++i) {
      Behaviour* b = gui_passes_[i];
      if (!b->started_ || !b->is_active_and_enabled()) continue;
      guarded(*b, "GUI pass", [&] { b->gui_pass(gui_); });
    }
  };
  pass(GuiEventType::Layout);
  for (int i = 0; i < input_.event_count(); ++i) pass(GuiEventType::Input);
  pass(GuiEventType::Repaint);
}

void Engine::step_frame() {
  // While this is set, load_scene only records its request, so callbacks never have the scene
  // freed beneath them during the phases below.
  in_frame_ = true;
  time_.advance();
  input_.begin_frame(time_.unscaled_time());
  if (input_source_) input_source_->poll(input_, *this);
  for_each_system([&](EngineSystem& s) { s.ui_events(*this); });
  run_starts();
  for_each_system([&](EngineSystem& s) { s.physics(*this); });
  run_list(frame_steps_, "frame step", &Behaviour::frame_step);
  for_each_system([&](EngineSystem& s) { s.after_frame_steps(*this); });
  scheduler_.run_due();
  for_each_system([&](EngineSystem& s) { s.animation(*this); });
  run_list(after_frame_steps_, "after-frame step", &Behaviour::after_frame_step);
  run_gui();
  for_each_system([&](EngineSystem& s) { s.render(*this); });
  in_frame_ = false;
  free_destroyed();
  // Each request overwrites the previous one: loading registered scenes 1 and then 2 in one frame
  // applies only 2.
  if (requested_scene_) {
    int index = *requested_scene_;
    requested_scene_.reset();
    apply_scene_load(index);
  }
}

template <class F>
void Engine::for_each_system(F&& call) {
  // By index: a system may be added from inside another system's phase.
  for (size_t i = 0; i < systems_.size(); ++i) call(*systems_[i]);
}

void Engine::run_frames(int count) {
  for (int i = 0; i < count; ++i) step_frame();
}

void Engine::free_destroyed() {
  // Destroy callbacks may destroy more; a few sweeps settle it.
  for (int sweep = 0; destroy_pending_ && sweep < 16; ++sweep) {
    // Lowered before the callbacks run, so a destroy call inside one raises it again and earns
    // another sweep. If 16 sweeps aren't enough, it stays raised and the next call carries on.
    destroy_pending_ = false;
    std::vector<GameObject*> doomed;
    for (auto& o : objects_)
      if (o->destroy_marked_) doomed.push_back(o.get());
    free_objects(doomed);
    // Components destroyed on their own, on objects that stay.
    for (auto& o : objects_) {
      auto& comps = o->components_;
      if (std::none_of(comps.begin(), comps.end(), [](auto& c) { return c->destroy_marked_; }))
        continue;
      std::unordered_set<Behaviour*> gone;
      for (auto& c : comps)
        if (c->destroy_marked_) {
          if (c->live_) guarded(*c, "disable", [&] { c->on_disable(); });
          if (c->awoken_) guarded(*c, "destroy", [&] { c->on_destroy(); });
          scheduler_.cancel_all(*c);
          gone.insert(c.get());
        }
      auto in_gone = [&](Behaviour* b) { return gone.count(b) != 0; };
      // The lists hold raw pointers, so these entries must go along with the components, or the
      // next frame would call into freed memory.
      std::erase_if(frame_steps_, in_gone);
      std::erase_if(after_frame_steps_, in_gone);
      std::erase_if(gui_passes_, in_gone);
      std::erase_if(pending_start_, in_gone);
      std::erase_if(pending_create_, in_gone);
      std::erase_if(comps, [](auto& c) { return c->destroy_marked_; });
    }
  }
}

// Runs all callbacks first and releases memory last, so doomed objects can still refer to each
// other in on_disable and on_destroy.
void Engine::free_objects(std::vector<GameObject*> doomed) {
  if (doomed.empty()) return;
  std::unordered_set<GameObject*> set(doomed.begin(), doomed.end());
  std::unordered_set<Behaviour*> gone;
  for (GameObject* o : doomed) {
    o->destroy_marked_ = true;
    for (auto& c : o->components_) {
      c->destroy_marked_ = true;
      if (c->live_) {
        c->live_ = false;
        guarded(*c, "disable", [&] { c->on_disable(); });
      }
      if (c->awoken_) guarded(*c, "destroy", [&] { c->on_destroy(); });
      scheduler_.cancel_all(*c);
      gone.insert(c.get());
    }
    for_each_system([&](EngineSystem& s) { s.object_freed(*o); });
  }
  auto in_gone = [&](Behaviour* b) { return gone.count(b) != 0; };
  std::erase_if(frame_steps_, in_gone);
  std::erase_if(after_frame_steps_, in_gone);
  std::erase_if(gui_passes_, in_gone);
  std::erase_if(pending_start_, in_gone);
  std::erase_if(pending_create_, in_gone);
  // Unhook from surviving parents; links among the doomed go with them.
  for (GameObject* o : doomed) {
    // If only a child is doomed, it is detached from its living parent; if both are, the link is
    // left alone. This reads the objects, so it must come before they are erased from objects_.
    Transform* p = o->transform_.parent_;
    if (p && !set.count(&p->game_object())) o->transform_.detach_from_parent();
  }
  tags_.remove(set);
  std::erase_if(objects_,
                [&](const std::unique_ptr<GameObject>& o) { return set.count(o.get()) != 0; });
}

void Engine::register_scene(int index, std::function<void(Engine&)> builder) {
  scenes_[index] = std::move(builder);
}

void Engine::load_scene(int index) {
  if (!has_scene(index)) {
    logf("no scene with index {}", index);
    return;
  }
  if (in_frame_)
    requested_scene_ = index;
  else
    apply_scene_load(index);
}

// Takes the same path as load_scene, so it is immediate only between frames; during one, the load
// still waits for the end.
void Engine::load_scene_now(int index) {
  load_scene(index);
}

void Engine::apply_scene_load(int index) {
  auto it = scenes_.find(index);
  if (it == scenes_.end()) {
    logf("no scene with index {}", index);
    return;
  }
  // Flushes objects already marked, including those in kept trees, which the root test below would
  // spare.
  free_destroyed();
  std::vector<GameObject*> doomed;
  for (auto& o : objects_) {
    GameObject* root = &o->transform().root().game_object();
    if (!root->keep_across_loads_) doomed.push_back(o.get());
  }
  free_objects(doomed);
  scene_index_ = index;
  // Restarts scene time before the event is emitted, so its line is stamped with the new scene's
  // time.
  time_.mark_scene_start();
  events_.emit("scene", {{"index", index}});
  {
    // The inner scope closes the batch before scene_loaded, so systems find the builder's
    // components already awake.
    auto b = batch();
    it->second(*this);
  }
  for_each_system([&](EngineSystem& s) { s.scene_loaded(*this); });
}

}  // namespace kick
