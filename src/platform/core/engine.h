#pragma once
// The engine: owns the scene's objects, runs the fixed frames, and holds the
// clock, scheduler, input, random source, resources, templates and systems.
//
// One frame, in order: input → UI pointer events → start steps → physics steps
// (with their contact and trigger callbacks) → frame steps → value motions →
// delayed calls and routines → animation poses → after-frame steps → GUI passes
// → render → end of frame (free destroyed objects, apply a requested scene load).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/events.h"
#include "platform/core/game_object.h"
#include "platform/core/gui.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/scheduler.h"
#include "platform/core/tag_index.h"
#include "platform/core/templates.h"
#include "platform/core/time.h"

namespace kick {

struct Screen {
  int width = 1280;  // pixels
  int height = 720;
};

// A subsystem that takes part in the frame (UI events, physics, motions,
// animation, rendering). Systems run in the order they were added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void ui_events(Engine& engine) {}
  virtual void physics(Engine& engine) {}
  virtual void after_frame_steps(Engine& engine) {}
  virtual void animation(Engine& engine) {}
  virtual void render(Engine& engine) {}
  virtual void object_freed(GameObject& object) {}
  virtual void scene_loaded(Engine& engine) {}
};

class Engine {
 public:
  explicit Engine(uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Objects.
  GameObject& create_object(std::string name, GameObject* parent = nullptr);
  // Marks the object (and its children) or one component; freed at the end of the frame.
  void destroy(GameObject* object);
  void destroy(GameObject& object) { destroy(&object); }
  void destroy(Behaviour& component);
  // A root object (and its tree) survives scene loads.
  void keep_across_loads(GameObject& object);

  GameObject* find(std::string_view name) const;  // active objects only
  GameObject* find_with_tag(std::string_view tag, bool include_inactive = false) const;
  std::vector<GameObject*> find_all_with_tag(std::string_view tag,
                                             bool include_inactive = false) const;
  template <class T>
  T* find_object_of_type() const;
  template <class T>
  std::vector<T*> find_objects_of_type() const;
  size_t object_count() const { return objects_.size(); }

  // Creation steps of components added while a batch is open run when the outermost
  // batch closes, after the builder has set their fields.
  class Batch {
   public:
    explicit Batch(Engine& e) : engine_(&e) { ++engine_->batch_depth_; }
    ~Batch() { engine_->close_batch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Engine* engine_;
  };
  Batch batch() { return Batch(*this); }

  // Services.
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  Resources& resources() { return resources_; }
  Templates& templates() { return templates_; }
  EventLog& events() { return events_; }
  Gui& gui() { return gui_; }
  Screen& screen() { return screen_; }
  void set_input_source(InputSource* source) { input_source_ = source; }

  // Scenes, by index.
  void register_scene(int index, std::function<void(Engine&)> builder);
  bool has_scene(int index) const { return scenes_.count(index) != 0; }
  void load_scene(int index);      // at the end of this frame
  void load_scene_now(int index);  // between frames only
  int scene_index() const { return scene_index_; }

  // Systems.
  template <class S, class... Args>
  S& add_system(Args&&... args);
  template <class S>
  S* system() const;

  // Runs one fixed frame.
  void step_frame();
  void run_frames(int count);
  void run_seconds(double seconds) { run_frames(static_cast<int>(seconds * 60.0 + 0.5)); }

  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }
  bool in_frame() const { return in_frame_; }

  // Calls `body` and logs an exception that escapes it with the object's name.
  template <class F>
  void guarded(const Behaviour& b, const char* what, F&& body);

 private:
  friend class GameObject;
  friend class Behaviour;
  void component_attached(Behaviour& b);
  void tag_changed(GameObject& object, std::string_view old_tag);
  void create(Behaviour& b);       // creation step and registration
  void update_live(Behaviour& b);  // on_enable / on_disable as activity changes
  void close_batch();
  void run_starts();
  void run_list(std::vector<Behaviour*>& list, const char* what, void (Behaviour::*callback)());
  void run_gui();
  void free_destroyed();
  void free_objects(std::vector<GameObject*> doomed);
  void apply_scene_load(int index);
  template <class F>
  void for_each_system(F&& call);

  Time time_;
  Scheduler scheduler_;
  Input input_;
  Random random_;
  Resources resources_;
  Templates templates_;
  EventLog events_;
  Gui gui_;
  Screen screen_;
  InputSource* input_source_ = nullptr;

  std::vector<std::unique_ptr<GameObject>> objects_;  // every object, children too
  uint64_t objects_created_ = 0;                      // gives each its creation order
  TagIndex tags_;                                     // objects_ by tag, in the same order
  std::vector<Behaviour*> pending_create_;            // added inside a batch
  std::vector<Behaviour*> pending_start_;
  std::vector<Behaviour*> frame_steps_;
  std::vector<Behaviour*> after_frame_steps_;
  std::vector<Behaviour*> gui_passes_;
  bool destroy_pending_ = false;
  int batch_depth_ = 0;

  std::map<int, std::function<void(Engine&)>> scenes_;
  int scene_index_ = -1;
  std::optional<int> requested_scene_;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::map<std::type_index, EngineSystem*> systems_by_type_;
  bool quit_requested_ = false;
  bool in_frame_ = false;
};

template <class T>
T* Engine::find_object_of_type() const {
  for (auto& o : objects_)
    if (o->active_in_hierarchy() && !o->destroyed())
      if (auto* t = o->get_component<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::find_objects_of_type() const {
  std::vector<T*> found;
  for (auto& o : objects_)
    if (o->active_in_hierarchy() && !o->destroyed())
      for (auto* t : o->get_components<T>()) found.push_back(t);
  return found;
}

template <class S, class... Args>
S& Engine::add_system(Args&&... args) {
  auto s = std::make_unique<S>(std::forward<Args>(args)...);
  S& added = *s;
  systems_by_type_[std::type_index(typeid(S))] = s.get();
  systems_.push_back(std::move(s));
  return added;
}

template <class S>
S* Engine::system() const {
  auto it = systems_by_type_.find(std::type_index(typeid(S)));
  return it == systems_by_type_.end() ? nullptr : static_cast<S*>(it->second);
}

void log_callback_failure(const Behaviour& b, const char* what, const char* message);

template <class F>
void Engine::guarded(const Behaviour& b, const char* what, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    log_callback_failure(b, what, e.what());
  } catch (...) {
    log_callback_failure(b, what, "unknown exception");
  }
}

}  // namespace kick
