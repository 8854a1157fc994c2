/*
 * Keeps a scene object's tag, links and cached activity in step with the engine. Parent and child
 * queries go through the transform, which holds the links. A changed active flag is recomputed
 * down the tree, and the engine updates the components of each object whose activity flipped.
 */
#include "platform/core/game_object.h"

#include "platform/core/engine.h"

namespace kick {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::set_tag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  engine_->tag_changed(*this, old);
}

GameObject* GameObject::parent() const {
  return transform_.parent() ? &transform_.parent()->game_object() : nullptr;
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
  transform_.set_parent(parent ? &parent->transform_ : nullptr, keep_world);
}

GameObject* GameObject::child(size_t index) const {
  Transform* t = transform_.child(index);
  return t ? &t->game_object() : nullptr;
}

GameObject* GameObject::find_child(std::string_view name) const {
  Transform* t = transform_.find(name);
  return t ? &t->game_object() : nullptr;
}

void GameObject::attach(std::unique_ptr<Behaviour> component, uint32_t callbacks) {
  // Owner and callback bits must be in place before the engine is told of the component.
  component->object_ = this;
  component->callbacks_ = callbacks;
  Behaviour& b = *component;
  components_.push_back(std::move(component));
  engine_->component_attached(b);
}

void GameObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  hierarchy_changed();
}

void GameObject::hierarchy_changed() {
  GameObject* p = parent();
  refresh_activity(p ? p->active_in_hierarchy_ : true);
}

void GameObject::refresh_activity(bool parent_active) {
  bool now = parent_active && active_self_;
  bool changed = now != active_in_hierarchy_;
  active_in_hierarchy_ = now;
  // Walked by index, since an on_enable or on_disable that adds a component may reallocate the
  // vector.
  if (changed)
    for (size_t i = 0; i < components_.size(); ++i) engine_->update_live(*components_[i]);
  // A child whose own flag is off stays inactive when its parent turns on.
  for (auto* c : transform_.children()) c->game_object().refresh_activity(now);
}

}  // namespace kick
