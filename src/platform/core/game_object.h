/*
 * Ties a named, tagged node of the scene tree to its transform and components. Components enter
 * through add_component, which hands them to the engine along with their callback bits. Lookups
 * then match by dynamic type, so a base class finds derived components, and they skip those marked
 * destroyed. Activity is cached per object, so reading it needs no walk up the parents.
 */
#pragma once
// A scene object: name, tag, layer, active flag, transform and components. The
// engine owns every object; an object owns its components, and its children go
// with it when it is destroyed.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace kick {

class GameObject final : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  Engine& engine() const { return *engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

  // The object's own flag, which can be true while an inactive ancestor keeps the object inactive.
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);
  // True from the marking until the engine frees the object at the end of the frame; pointers
  // still work in between.
  bool destroyed() const { return destroy_marked_; }
  bool kept_across_loads() const { return keep_across_loads_; }
  // Rises with each object the engine creates; the engine's object list is in this order.
  uint64_t creation_order() const { return creation_order_; }

  GameObject* parent() const;
  void set_parent(GameObject* parent, bool keep_world = true);
  GameObject* child(size_t index) const;
  GameObject* find_child(std::string_view name) const;  // direct child by name

  // While an engine batch is open the creation step waits, so the caller can set fields through
  // the returned reference first.
  template <class T, class... Args>
  T& add_component(Args&&... args);
  // The first match in the order of adding, or null.
  template <class T>
  T* get_component() const;
  template <class T>
  std::vector<T*> get_components() const;
  // Searches this object first, then each child's subtree in depth.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const;
  // Starts at this object and climbs to the root, whatever the activity of the objects on the way.
  template <class T>
  T* get_component_in_parent() const;
  // The raw list, which still includes components marked destroyed.
  const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Transform;
  void attach(std::unique_ptr<Behaviour> component, uint32_t callbacks);
  void hierarchy_changed();  // parent or active flag changed: refresh the cached activity
  void refresh_activity(bool parent_active);

  // Not owned; set from a reference, so never null.
  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  // Own flag and the parent's cached value combined; refresh_activity keeps it current.
  bool active_in_hierarchy_ = true;
  bool destroy_marked_ = false;
  bool keep_across_loads_ = false;
  uint64_t creation_order_ = 0;  // set by the engine when it creates the object
  // Declared before components_, so it is destroyed after them and a component's destructor can
  // still reach it.
  Transform transform_;
  std::vector<std::unique_ptr<Behaviour>> components_;
};

template <class T, class... Args>
T& GameObject::add_component(Args&&... args) {
  static_assert(std::is_base_of_v<Behaviour, T>, "components derive from Behaviour");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  // Taken before the move; the component stays at the same heap address, so the reference holds.
  T& added = *component;
  attach(std::move(component), callback_bits<T>());
  return added;
}

template <class T>
T* GameObject::get_component() const {
  for (auto& c : components_)
    if (!c->destroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components() const {
  std::vector<T*> found;
  for (auto& c : components_)
    if (!c->destroyed())
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
  return found;
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
  // An inactive object makes its whole subtree inactive, so the search can stop here.
  if (!include_inactive && !active_in_hierarchy_) return nullptr;
  if (auto* t = get_component<T>()) return t;
  for (auto* c : transform_.children())
    if (auto* t = c->game_object().get_component_in_children<T>(include_inactive)) return t;
  return nullptr;
}

template <class T>
T* GameObject::get_component_in_parent() const {
  for (const GameObject* o = this; o; o = o->parent())
    if (auto* t = o->get_component<T>()) return t;
  return nullptr;
}

}  // namespace kick
